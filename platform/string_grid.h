#pragma once

#include <QTableView>

#include <cstdint>
#include <span>
#include <string>

class StringGridModel;

// A grid of record texts with the classic string grid's rules: it starts with 5 columns and
// 5 rows of which row 0 is a fixed heading row (shown as the header), no fixed column, columns
// 100 pixels wide, editable cells and lines between them. Setting the row count to 1 or less
// leaves one row and no fixed row; from then on row 0 scrolls like any other.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    void SetColCount(int count);
    int ColCount() const;
    void SetRowCount(int count);
    int RowCount() const;
    int FixedRows() const;
    // Every column takes this width.
    void SetDefaultColWidth(int width);
    int DefaultColWidth() const;
    // Outside the grid both throw PlatformError "Grid index out of range".
    void SetCell(int col, int row, const std::string& cp1251);
    std::string Cell(int col, int row) const;
    // Adds a row below the last holding `cp1251` from column 0 on, the rest empty: what growing
    // the row count by one and setting each cell does, at the cost of one write. More cells
    // than columns throw PlatformError "Grid index out of range" and add nothing.
    void AppendRow(std::span<const std::string> cp1251);
    // Leading cells that a run of rows appended next repeats (the houses of one street repeat
    // its district, office and street): stored once, whatever the rows. More cells than columns
    // throw PlatformError "Grid index out of range" and add nothing.
    using Prefix = std::uint32_t;
    Prefix SharePrefix(std::span<const std::string> cp1251);
    // Adds a row below the last holding the cells of `prefix`, then `rest`: what AppendRow of
    // them all does, at the cost of `rest` alone. A row showing a shared cell that is changed
    // holds its own copy from then on. More cells than columns, or a prefix not shared since
    // the rows were last cut to fewer than there were when it was, throw PlatformError "Grid
    // index out of range" and add nothing.
    void AppendRow(Prefix prefix, std::span<const std::string> rest);
    // Makes `row` the current row, selected and scrolled into view. A fixed row or one outside
    // the grid throws PlatformError "Grid index out of range".
    void SetRow(int row);
    int Row() const;

    // Bytes held for the cell texts, for measuring.
    std::size_t TextBytes() const;

private:
    // Makes the cell of the current row in `column` the current one, and the only one selected.
    void ShowCurrentRow(int column);

    StringGridModel* model_;
    int row_;
};
