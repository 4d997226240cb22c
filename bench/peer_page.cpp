#include "bench/peer_page.h"

#include "app/form1.h"
#include "app/level_controls.h"
#include "bench/until_drawn.h"
#include "platform/list_box.h"
#include "platform/string_grid.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <stdexcept>

namespace {

// Where `widget` of the window lies, in the window's coordinates.
QRect PlaceIn(const QWidget& window, const QWidget& widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

} // namespace

PeerPage::PeerPage(TForm1& form)
    : table_(new QTableWidget(this))
{
    setFont(form.font());
    resize(form.size());
    for (const Level level : kLevels) {
        const ListBox* ours = ListOf(form, level);
        auto* list = new QListWidget(this);
        list->setGeometry(PlaceIn(form, *ours));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setUniformItemSizes(true);
        connect(list, &QListWidget::itemClicked, this, [this] { Show(); });
        lists_[IndexOf(level)] = list;
    }
    const StringGrid* grid = form.StringGrid1;
    table_->setGeometry(PlaceIn(form, *grid));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setHighlightSections(false);
    show();
    ProcessUntilDrawn();
}

void PeerPage::Expect(const PageSnapshot& shown, std::size_t firstRefilled)
{
    expected_ = shown;
    firstRefilled_ = firstRefilled;
}

void PeerPage::Click(Level level, int index)
{
    QListWidget* list = lists_[IndexOf(level)];
    QListWidgetItem* item = list->item(index);
    if (item == nullptr) {
        throw std::runtime_error("no row " + std::to_string(index) + " in the peer's list");
    }
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ProcessUntilDrawn();
}

void PeerPage::Refill()
{
    Show();
    ProcessUntilDrawn();
}

void PeerPage::Show()
{
    for (std::size_t i = firstRefilled_; i < kLevelCount; ++i) {
        QListWidget* list = lists_[i];
        list->clear();
        list->addItems(expected_.lists[i]);
        if (expected_.selected[i] >= 0) {
            list->setCurrentRow(expected_.selected[i], QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(expected_.selected[i]));
        }
    }
    table_->setRowCount(0);
    table_->setColumnCount(static_cast<int>(expected_.headings.size()));
    table_->setHorizontalHeaderLabels(expected_.headings);
    table_->horizontalHeader()->setDefaultSectionSize(expected_.columnWidth);
    table_->setRowCount(static_cast<int>(expected_.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QStringList& cells = expected_.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < cells.size(); ++column) {
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    if (expected_.currentRow >= 0) {
        table_->setCurrentCell(expected_.currentRow, expected_.currentColumn);
        table_->scrollTo(table_->currentIndex());
    }
}
