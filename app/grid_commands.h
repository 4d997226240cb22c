#pragma once

#include <QString>

#include <string>

class StringGrid;

// The grids' cells as text for other programs. Rows are the grid's rows from the top, the
// heading row included for a whole grid; texts are UTF-8.

// The selected cells as tab-separated lines, as spreadsheets paste them into cells: a cell
// holding a tab, a line break or a quote is quoted, its quotes doubled. Empty without a
// selection.
QString SelectedCellsAsLines(const StringGrid* grid);

// Every cell, headings first, as RFC 4180 CSV (commas, CR LF), after a UTF-8 byte order mark
// by which spreadsheet programs know the encoding.
std::string GridAsCsv(const StringGrid* grid);

// Writes the grid's CSV to `path` whole or not at all: an error (UTF-8 text naming the file)
// is thrown as PlatformError, and a file there before stays as it was.
void SaveGridAsCsv(const StringGrid* grid, const QString& path);
