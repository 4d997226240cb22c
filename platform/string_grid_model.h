#pragma once

#include "platform/grid_cells.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <limits>
#include <span>
#include <string>

// The table behind a StringGrid. Row 0 is the heading row while FixedRows is 1: it is then shown
// as the horizontal header and the view's rows start at row 1. Changes are announced to the view
// in batches: the counts the view knows stay as last announced until Flush, which runs from a
// zero timer or on demand, so filling a million rows costs one notice, not a million. A refill
// that keeps the columns and the heading row reaches the view as rows removed or inserted and
// rows changed, not as a new table, so that the view keeps its columns (and its scroll bars)
// as they stand.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int ColCount() const { return colCount_; }
    void SetColCount(int count);
    int RowCount() const { return static_cast<int>(cells_.Rows()); }
    void SetRowCount(int count);
    int FixedRows() const { return fixedRows_; }
    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& cp1251);
    // More cells than columns throw PlatformError "Grid index out of range" and add nothing.
    void AppendRow(std::span<const std::string> cp1251);
    // Leading cells that rows appended from now on may share. More cells than columns throw
    // PlatformError "Grid index out of range" and add nothing.
    GridCells::PrefixId SharePrefix(std::span<const std::string> cp1251);
    // Adds a row below the last: the cells of `prefix`, then `rest`. More cells than columns or
    // a prefix that rows cannot share (any more) throw PlatformError "Grid index out of range"
    // and add nothing.
    void AppendRow(GridCells::PrefixId prefix, std::span<const std::string> rest);
    // Bytes held for the cell texts.
    std::size_t TextBytes() const { return cells_.HeldBytes(); }

    // Tells the view every change made since the last announcement.
    void Flush();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Flush told the view of a new table, or of rows cut off since it last looked (and of
    // those put in their place).
    void Refilled();

private:
    enum class Change { Cells, Rows, Layout };
    void Note(Change change);
    void RequireCell(int col, int row) const;

    GridCells cells_;
    int colCount_;
    int fixedRows_ = 1;

    // What the view was last told.
    int shownRows_;
    int shownCols_;
    int shownFixed_ = 1;
    bool cellsChanged_ = false;
    bool layoutChanged_ = false;
    // The first row cut off since the last announcement: rows from it on hold new cells.
    static constexpr int kNoRowRewritten = std::numeric_limits<int>::max();
    int rewrittenFrom_ = kNoRowRewritten;
    QTimer flushTimer_;
};
