#include "bench/peer_page.h"

#include "app/form1.h"
#include "app/level_controls.h"
#include "bench/until_drawn.h"
#include "platform/list_box.h"
#include "platform/string_grid.h"
#include "platform/text_boundary.h"
#include "store/records.h"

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

// The groups' edits: a column in the group's box, each of the window's edit size.
constexpr int kEditLeft = 16;
constexpr int kEditTop = 16;
constexpr int kEditStep = 40;
constexpr QSize kEditSize{137, 21};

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
        connect(list, &QListWidget::itemClicked, this, [this] { onClick_(); });
        lists_[IndexOf(level)] = list;

        const QPushButton* add = AddButtonOf(form, level);
        const QRect group = PlaceIn(form, *add->parentWidget());
        for (int i = 0; i < InfoOf(level).fieldCount; ++i) {
            auto* edit = new QLineEdit(this);
            edit->setGeometry(QRect(group.topLeft() + QPoint(kEditLeft, kEditTop + i * kEditStep), kEditSize));
            fields_[IndexOf(level)].push_back(edit);
        }
        addButtons_[IndexOf(level)] = new QPushButton(add->text(), this);
        addButtons_[IndexOf(level)]->setGeometry(PlaceIn(form, *add));
        replaceButtons_[IndexOf(level)] = new QPushButton(ReplaceButtonOf(form, level)->text(), this);
        replaceButtons_[IndexOf(level)]->setGeometry(PlaceIn(form, *ReplaceButtonOf(form, level)));
        replaceButtons_[IndexOf(level)]->hide();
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

void PeerPage::OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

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

void PeerPage::ShowLists(const PageSnapshot& shown, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        QListWidget* list = lists_[i];
        list->clear();
        list->addItems(shown.lists[i]);
        if (shown.selected[i] >= 0) {
            list->setCurrentRow(shown.selected[i], QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(shown.selected[i]));
        }
    }
}

void PeerPage::ShowTable(const PageSnapshot& shown)
{
    table_->setRowCount(0);
    table_->setColumnCount(static_cast<int>(shown.headings.size()));
    table_->setHorizontalHeaderLabels(shown.headings);
    table_->horizontalHeader()->setDefaultSectionSize(shown.columnWidth);
    table_->setRowCount(static_cast<int>(shown.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QStringList& cells = shown.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < cells.size(); ++column) {
            table_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    if (shown.currentRow >= 0) {
        table_->setCurrentCell(shown.currentRow, shown.currentColumn);
        table_->scrollTo(table_->currentIndex());
    }
}

void PeerPage::ShowFields(Level level, const std::vector<std::string>& cp1251)
{
    const std::vector<QLineEdit*>& edits = fields_[IndexOf(level)];
    for (std::size_t i = 0; i < edits.size() && i < cp1251.size(); ++i) {
        edits[i]->setText(FromRecordText(cp1251[i]));
    }
}

void PeerPage::ShowReplaceButton(Level level, bool shown)
{
    replaceButtons_[IndexOf(level)]->setVisible(shown);
    addButtons_[IndexOf(level)]->setVisible(!shown);
}
