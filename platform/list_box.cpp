#include "platform/list_box.h"

#include "platform/banded_scroll_bars.h"
#include "platform/platform_error.h"
#include "platform/text_boundary.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <string>

namespace {

// The classic list's item height in pixels, unless the font needs more.
constexpr int kItemHeight = 13;

} // namespace

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setSpacing(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    PaintScrollBarsInBands(this);
}

void ListBox::Clear() { clear(); }

void ListBox::Append(const std::string& cp1251)
{
    auto* item = new QListWidgetItem(FromRecordText(cp1251));
    // Rows span the list whatever their width, and a long text is cut, not scrolled to: a
    // width of 1 makes the hint a valid one, which the view takes for every row as it is. Left
    // invalid, it had the view shape the texts at every refill to find a width it never uses.
    item->setSizeHint(QSize(1, std::max(kItemHeight, fontMetrics().height())));
    addItem(item);
}

int ListBox::Count() const { return count(); }

int ListBox::SelectedIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetSelectedIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

std::string ListBox::ItemText(int index) const
{
    if (index < 0 || index >= count()) {
        throw PlatformError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return ToRecordText(item(index)->text());
}

void ListBox::UserSelect(int index)
{
    SetSelectedIndex(index);
    emit Clicked();
}

bool ListBox::StartsClick(QMouseEvent* event)
{
    // A right click opens the pop-up menu and a click beside the items does nothing: both leave
    // the selection alone, as on a classic list.
    clickStarted_ = event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr;
    if (!clickStarted_) {
        event->accept();
    }
    return clickStarted_;
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    if (StartsClick(event)) {
        QListWidget::mousePressEvent(event);
    }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (StartsClick(event)) {
        QListWidget::mouseDoubleClickEvent(event);
    }
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    // One click is one notice, wherever a drag with the button down ended.
    if (event->button() == Qt::LeftButton && clickStarted_) {
        clickStarted_ = false;
        if (SelectedIndex() >= 0) {
            emit Clicked();
        }
    }
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = SelectedIndex();
    QListWidget::keyPressEvent(event);
    if (SelectedIndex() != before && SelectedIndex() >= 0) {
        emit Clicked();
    }
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // The selection is the user's pick and stays one: commands read it and need an item.
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}
