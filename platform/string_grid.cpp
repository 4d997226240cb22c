/*
 * Wraps a StringGridModel in a table view and keeps the current row as a grid row number, in which
 * the heading row counts. Cell and size calls go straight to the model, which tells the view
 * later, in batches. The selection and row_ follow each other: a move in the view updates row_,
 * and a refill or SetRow selects the cell that row_ points to.
 */
#include "platform/string_grid.h"

#include "platform/banded_scroll_bars.h"
#include "platform/platform_error.h"
#include "platform/string_grid_model.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int kStartColWidth = 100;
constexpr int kRowHeight = 24;

} // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new StringGridModel(this))
    , row_(1)
{
    // setModel gives the view a new selection model, so the connection to currentChanged below has
    // to come after it.
    setModel(model_);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(kStartColWidth);
    // The heading row is as tall as the others.
    horizontalHeader()->setMinimumHeight(kRowHeight);
    PaintScrollBarsInBands(this);

    // A new table, or rows cut and filled anew: the current cell is the current row's first.
    connect(model_, &StringGridModel::Refilled, this, [this] {
        horizontalHeader()->setVisible(model_->FixedRows() > 0);
        ShowCurrentRow(0);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // An invalid index means that no cell is current, as after a model reset; row_ then keeps
        // its value, so the row can be selected again.
        if (current.isValid()) {
            row_ = current.row() + model_->FixedRows();
        }
    });
}

void StringGrid::SetColCount(int count) { model_->SetColCount(count); }

int StringGrid::ColCount() const { return model_->ColCount(); }

void StringGrid::SetRowCount(int count)
{
    model_->SetRowCount(count);
    // The model goes first, since it may drop the heading row: a count of 1 gives FixedRows 0 and
    // clamps row_ to 0. The model keeps FixedRows below RowCount, so the lower bound never passes
    // the upper.
    row_ = std::clamp(row_, model_->FixedRows(), model_->RowCount() - 1);
}

int StringGrid::RowCount() const { return model_->RowCount(); }

int StringGrid::FixedRows() const { return model_->FixedRows(); }

void StringGrid::SetDefaultColWidth(int width) { horizontalHeader()->setDefaultSectionSize(width); }

int StringGrid::DefaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }

void StringGrid::SetCell(int col, int row, const std::string& cp1251) { model_->SetCell(col, row, cp1251); }

std::string StringGrid::Cell(int col, int row) const { return model_->Cell(col, row); }

void StringGrid::AppendRow(std::span<const std::string> cp1251) { model_->AppendRow(cp1251); }

StringGrid::Prefix StringGrid::SharePrefix(std::span<const std::string> cp1251)
{
    return model_->SharePrefix(cp1251);
}

void StringGrid::AppendRow(Prefix prefix, std::span<const std::string> rest) { model_->AppendRow(prefix, rest); }

void StringGrid::SetRow(int row)
{
    if (row < model_->FixedRows() || row >= model_->RowCount()) {
        throw PlatformError("Grid index out of range");
    }
    row_ = row;
    // The view's row count lags behind the model's until a flush; without this a row just appended
    // could not be selected.
    model_->Flush();
    ShowCurrentRow(currentIndex().isValid() ? currentIndex().column() : 0);
    scrollTo(currentIndex());
}

int StringGrid::Row() const { return row_; }

std::size_t StringGrid::TextBytes() const { return model_->TextBytes(); }

void StringGrid::ShowCurrentRow(int column)
{
    // With a heading row, grid row 3 is view row 2. The check below uses rowCount, the count last
    // announced to the view, not RowCount.
    const int viewRow = row_ - model_->FixedRows();
    if (viewRow < 0 || viewRow >= model_->rowCount()) {
        return;
    }
    selectionModel()->setCurrentIndex(model_->index(viewRow, column), QItemSelectionModel::ClearAndSelect);
}
