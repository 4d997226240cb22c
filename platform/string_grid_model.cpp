/*
 * Stores the grid's cells and shows them to Qt's view, holding two sets of sizes: the real ones,
 * changed at once, and the shown ones, which the view was last told. Edits through the grid's
 * methods change the cells and call Note, which starts a zero timer; Flush then compares both sets
 * and announces the difference. Cells typed in the view go through setData, which announces them
 * itself. Grid rows count the heading row and view rows do not, so shownFixed_ is added or taken
 * off between them.
 */
#include "platform/string_grid_model.h"

#include "platform/platform_error.h"
#include "platform/text_boundary.h"

namespace {

// The classic grid's size before anyone sets it.
constexpr int kStartColumns = 5;
constexpr int kStartRows = 5;

} // namespace

StringGridModel::StringGridModel(QObject* parent)
    : QAbstractTableModel(parent)
    , colCount_(kStartColumns)
    , shownRows_(kStartRows)
    , shownCols_(kStartColumns)
{
    cells_.SetRows(kStartRows);
    flushTimer_.setSingleShot(true);
    // A zero interval fires when control returns to the event loop, so all changes made in one go
    // share one Flush.
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &StringGridModel::Flush);
}

void StringGridModel::SetColCount(int count)
{
    count = std::max(count, 1);
    if (count == colCount_) {
        return;
    }
    if (count < colCount_) {
        cells_.KeepColumns(static_cast<std::size_t>(count));
    }
    colCount_ = count;
    Note(Change::Layout);
}

void StringGridModel::SetRowCount(int count)
{
    // A grid keeps one row at least, and a heading row only above some other row.
    count = std::max(count, 1);
    if (count <= fixedRows_) {
        // A count of 1 makes this 0, and nothing raises it again when the grid grows later.
        fixedRows_ = count - 1;
    }
    if (count == RowCount()) {
        return;
    }
    if (count < RowCount()) {
        // Cutting 10 rows to 4 and growing to 8 leaves 4 here: rows 4 to 7 are new although the
        // view knew rows of those numbers. The minimum keeps the deepest of several cuts.
        rewrittenFrom_ = std::min(rewrittenFrom_, count);
    }
    cells_.SetRows(static_cast<std::size_t>(count));
    Note(Change::Rows);
}

std::string StringGridModel::Cell(int col, int row) const
{
    RequireCell(col, row);
    return cells_.Cell(static_cast<std::size_t>(col), static_cast<std::size_t>(row));
}

void StringGridModel::SetCell(int col, int row, const std::string& cp1251)
{
    RequireCell(col, row);
    cells_.Set(static_cast<std::size_t>(col), static_cast<std::size_t>(row), cp1251);
    Note(Change::Cells);
}

void StringGridModel::AppendRow(std::span<const std::string> cp1251)
{
    if (cp1251.size() > static_cast<std::size_t>(colCount_)) {
        throw PlatformError("Grid index out of range");
    }
    // The new row lies below at least one row, so the heading row stays as it is.
    cells_.AppendRow(cp1251);
    Note(Change::Rows);
}

GridCells::PrefixId StringGridModel::SharePrefix(std::span<const std::string> cp1251)
{
    if (cp1251.size() > static_cast<std::size_t>(colCount_)) {
        throw PlatformError("Grid index out of range");
    }
    // No Note here: a prefix shows nothing until a row uses it.
    return cells_.AddPrefix(cp1251);
}

void StringGridModel::AppendRow(GridCells::PrefixId prefix, std::span<const std::string> rest)
{
    // The id is checked first, so that PrefixCells is asked only about a prefix that exists.
    if (prefix >= cells_.Prefixes() || cells_.PrefixCells(prefix) + rest.size() > static_cast<std::size_t>(colCount_)) {
        throw PlatformError("Grid index out of range");
    }
    cells_.AppendRow(prefix, rest);
    Note(Change::Rows);
}

void StringGridModel::RequireCell(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) {
        throw PlatformError("Grid index out of range");
    }
}

// Change::Rows sets no flag, because Flush finds row changes from the counts and rewrittenFrom_.
void StringGridModel::Note(Change change)
{
    if (change == Change::Layout) {
        layoutChanged_ = true;
    }
    if (change == Change::Cells) {
        cellsChanged_ = true;
    }
    if (!flushTimer_.isActive()) {
        flushTimer_.start();
    }
}

void StringGridModel::Flush()
{
    // A Flush on demand takes over the pending one, so the timer does not fire for the same
    // changes.
    flushTimer_.stop();
    // layoutChanged_ is needed beside the counts: going from 5 columns to 3 and back to 5 leaves
    // the counts equal though cells were cut.
    const bool reset = layoutChanged_ || shownFixed_ != fixedRows_ || shownCols_ != colCount_;
    // Both values must be taken before shownRows_ is brought up to date below.
    const int kept = std::min(shownRows_, RowCount());
    const bool cut = rewrittenFrom_ < shownRows_;
    if (reset) {
        beginResetModel();
        shownRows_ = RowCount();
        shownCols_ = colCount_;
        shownFixed_ = fixedRows_;
        endResetModel();
    } else {
        if (RowCount() < shownRows_) {
            // From 10 rows to 4 with a heading row, view rows 3 to 8 go, which are grid rows 4 to
            // 9. Qt wants the count to change between the begin and end calls.
            beginRemoveRows(QModelIndex(), RowCount() - shownFixed_, shownRows_ - shownFixed_ - 1);
            shownRows_ = RowCount();
            endRemoveRows();
        } else if (RowCount() > shownRows_) {
            beginInsertRows(QModelIndex(), shownRows_ - shownFixed_, RowCount() - shownFixed_ - 1);
            shownRows_ = RowCount();
            endInsertRows();
        }
        // The rows the view knew that now hold other cells: all of them when a cell was set.
        const int changedFrom = std::max(cellsChanged_ ? 0 : rewrittenFrom_, shownFixed_);
        // Cutting 10 rows to 4 and refilling to 10 inserts and removes nothing; kept is 10 and
        // changedFrom 4, so view rows 3 to 8 are announced as changed. With no cut and no cell
        // set, changedFrom is the largest int and nothing is sent.
        if (changedFrom < kept) {
            emit dataChanged(index(changedFrom - shownFixed_, 0), index(kept - shownFixed_ - 1, shownCols_ - 1),
                             {Qt::DisplayRole});
        }
    }
    // The heading is grid row 0, which dataChanged above never covers.
    if ((cellsChanged_ || reset) && shownFixed_ > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, shownCols_ - 1);
    }
    layoutChanged_ = false;
    cellsChanged_ = false;
    rewrittenFrom_ = kNoRowRewritten;
    // Sent after the flags are cleared, so a slot that changes the grid or flushes again starts a
    // new batch.
    if (reset || cut) {
        emit Refilled();
    }
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // The shown counts, not the real ones: a view must not see the count change without a notice.
    // A valid parent has no children, as the table is flat.
    return parent.isValid() ? 0 : shownRows_ - shownFixed_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols_; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    // The view may still count rows or columns that a pending change has dropped.
    const int row = index.row() + shownFixed_;
    if (!index.isValid() || row >= RowCount() || index.column() >= colCount_) {
        return {};
    }
    return FromRecordText(cells_.Cell(static_cast<std::size_t>(index.column()), static_cast<std::size_t>(row)));
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row() + shownFixed_;
    if (role != Qt::EditRole || !index.isValid() || row >= RowCount() || index.column() >= colCount_) {
        return false;
    }
    cells_.Set(static_cast<std::size_t>(index.column()), static_cast<std::size_t>(row), ToRecordText(value.toString()));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || shownFixed_ == 0 || section >= colCount_) {
        return {};
    }
    return FromRecordText(cells_.Cell(static_cast<std::size_t>(section), 0));
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
