/*
 * Builds a plain Qt copy of the form's page and fills it with given texts. The constructor takes
 * places, captions and styles from the form once, so later changes of the form's layout are not
 * followed. Click sends a mouse click to a list, whose itemClicked signal runs the handler set by
 * OnClick; that handler can refill the page through the Show methods before Click waits for the
 * drawing. Lists, fields and buttons are kept in arrays by IndexOf(level), and Qt's parent links
 * own the widgets.
 */
#include "bench/peer_page.h"

#include "app/form1.h"
#include "app/level_controls.h"
#include "bench/until_drawn.h"
#include "platform/list_box.h"
#include "platform/string_grid.h"
#include "platform/text_boundary.h"
#include "store/records.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <stdexcept>

namespace {

// Where `widget` of the window lies, in the window's coordinates.
QRect PlaceIn(const QWidget& window, const QWidget& widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// A line edit, or an editable combo box where the window's control is one.
QWidget* FieldLike(const QWidget& ours, QWidget* parent)
{
    // The combo box is tested for and anything else becomes a line edit, so these are the two
    // kinds ShowFields has to tell apart.
    if (qobject_cast<const QComboBox*>(&ours) != nullptr) {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        return box;
    }
    return new QLineEdit(parent);
}

} // namespace

PeerPage::PeerPage(TForm1& form)
    : table_(new QTableWidget(this))
{
    setFont(form.font());
    resize(form.size());
    for (const Level level : kLevels) {
        auto* list = new QListWidget(this);
        list->setGeometry(PlaceIn(form, *ListOf(form, level)));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        // The handler is looked up at the time of the click, so OnClick may be called after
        // construction, but it must be called before the first click: calling an empty
        // std::function throws.
        connect(list, &QListWidget::itemClicked, this, [this] { onClick_(); });
        lists_[IndexOf(level)] = list;

        const QPushButton* add = AddButtonOf(form, level);
        const QPushButton* replace = ReplaceButtonOf(form, level);
        // The level's group is found as the parent of its add button, which therefore has to sit
        // directly in a QGroupBox.
        const auto* ourGroup = qobject_cast<const QGroupBox*>(add->parentWidget());
        auto* group = new QGroupBox(ourGroup->title(), this);
        // The groups take the style sheet of the window's groups, which draws their frames and
        // captions and reaches the controls in them.
        group->setStyleSheet(ourGroup->styleSheet());
        group->setGeometry(PlaceIn(form, *ourGroup));
        for (QWidget* ours : FieldWidgetsOf(form, level)) {
            QWidget* field = FieldLike(*ours, group);
            // Geometry is relative to the parent, so it can be copied unchanged into a group that
            // has the same place as the window's, while the lists and groups themselves need
            // PlaceIn.
            field->setGeometry(ours->geometry());
            fields_[IndexOf(level)].push_back(field);
        }
        addButtons_[IndexOf(level)] = new QPushButton(add->text(), group);
        addButtons_[IndexOf(level)]->setGeometry(add->geometry());
        replaceButtons_[IndexOf(level)] = new QPushButton(replace->icon(), replace->text(), group);
        replaceButtons_[IndexOf(level)]->setGeometry(replace->geometry());
        // A group starts with its add button in front, until ShowReplaceButton swaps the two.
        replaceButtons_[IndexOf(level)]->hide();
    }
    const StringGrid* grid = form.StringGrid1;
    table_->setGeometry(PlaceIn(form, *grid));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setHighlightSections(false);
    // Showing and drawing the page here keeps its first layout and painting out of the first
    // click.
    show();
    ProcessUntilDrawn();
}

void PeerPage::OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

void PeerPage::Click(Level level, int index)
{
    QListWidget* list = lists_[IndexOf(level)];
    // item() gives nullptr for an index outside the list, which is reported rather than clicked.
    QListWidgetItem* item = list->item(index);
    if (item == nullptr) {
        throw std::runtime_error("no row " + std::to_string(index) + " in the peer's list");
    }
    // The item's rectangle is in viewport coordinates, so the row has to be scrolled into view
    // first, or the click could land outside the visible part.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ProcessUntilDrawn();
}

void PeerPage::ShowLists(const PageSnapshot& shown, std::size_t first, std::size_t end)
{
    // The bounds are positions in the level order: first 1 and end 3 refill the second and third
    // lists and leave the others as they are.
    for (std::size_t i = first; i < end; ++i) {
        QListWidget* list = lists_[i];
        list->clear();
        list->addItems(shown.lists[i]);
        // A selected row of -1 leaves the refilled list without a selection.
        if (shown.selected[i] >= 0) {
            // Setting the row in code does not emit itemClicked, so refilling from within the
            // click handler does not call it again.
            list->setCurrentRow(shown.selected[i], QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(shown.selected[i]));
        }
    }
}

void PeerPage::ShowTable(const PageSnapshot& shown)
{
    // Dropping the rows first deletes their old items, so none of the previous table is left in
    // the new one.
    table_->setRowCount(0);
    table_->setColumnCount(static_cast<int>(shown.headings.size()));
    table_->setHorizontalHeaderLabels(shown.headings);
    table_->horizontalHeader()->setDefaultSectionSize(shown.columnWidth);
    table_->setRowCount(static_cast<int>(shown.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QStringList& cells = shown.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < cells.size(); ++column) {
            // The table takes ownership of each item.
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    // A current row of -1 means the snapshot had no current cell, and the table is not scrolled
    // then.
    if (shown.currentRow >= 0) {
        table_->setCurrentCell(shown.currentRow, shown.currentColumn);
        table_->scrollTo(table_->currentIndex());
    }
}

void PeerPage::ShowFields(Level level, const std::vector<std::string>& cp1251)
{
    const std::vector<QWidget*>& fields = fields_[IndexOf(level)];
    // Stops at the shorter of the two, so fields beyond the given texts keep what they showed.
    for (std::size_t i = 0; i < fields.size() && i < cp1251.size(); ++i) {
        const QString text = FromRecordText(cp1251[i]);
        if (auto* box = qobject_cast<QComboBox*>(fields[i])) {
            box->setEditText(text);
        } else {
            static_cast<QLineEdit*>(fields[i])->setText(text);
        }
    }
}

void PeerPage::ShowReplaceButton(Level level, bool shown)
{
    replaceButtons_[IndexOf(level)]->setVisible(shown);
    // The two buttons are switched together so that just one of them is visible.
    addButtons_[IndexOf(level)]->setVisible(!shown);
}
