/*
 * Turns a grid's cells into text for other programs: the selection as tab-separated lines, the
 * whole grid as CSV in memory, and that CSV as a file. Both texts read cells by column first, then
 * row, and convert them from CP1251 to UTF-8, but each has its own quoting helper because the
 * separators differ. The file writer builds the full text before it opens anything.
 */
#include "app/grid_commands.h"

#include "platform/platform_error.h"
#include "platform/string_grid.h"
#include "store/cp1251.h"
#include "tools/csv.h"

#include <QItemSelectionModel>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace {

QString CellText(const StringGrid* grid, int column, int row)
{
    return QString::fromStdString(cp1251::ToUtf8(grid->Cell(column, row)));
}

QString LineField(const QString& text)
{
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('"'))) {
        return text;
    }
    QString quoted = text;
    // The inner quotes are doubled before the outer pair is added, so the outer pair stays single:
    // a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString SelectedCellsAsLines(const StringGrid* grid)
{
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return {};
    }
    // The bounds start inverted, so the first index sets all four. They enclose the selection in
    // one rectangle.
    int top = INT_MAX;
    int bottom = -1;
    int left = INT_MAX;
    int right = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    // The view's rows lie below the grid's fixed heading row.
    const int fixed = grid->FixedRows();
    QString lines;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left) {
                lines += QLatin1Char('\t');
            }
            // An unselected cell inside the rectangle leaves an empty field, which keeps the
            // columns aligned: a at row 0, column 0 and b at row 1, column 2 give
            // "a\t\t\n\t\tb\n".
            if (grid->selectionModel()->isSelected(grid->model()->index(row, column))) {
                lines += LineField(CellText(grid, column, row + fixed));
            }
        }
        lines += QLatin1Char('\n');
    }
    return lines;
}

std::string GridAsCsv(const StringGrid* grid)
{
    std::string csv = "\xEF\xBB\xBF";
    for (int row = 0; row < grid->RowCount(); ++row) {
        for (int column = 0; column < grid->ColCount(); ++column) {
            if (column > 0) {
                csv += ',';
            }
            csv += CsvField(cp1251::ToUtf8(grid->Cell(column, row)));
        }
        csv += "\r\n";
    }
    return csv;
}

void SaveGridAsCsv(const StringGrid* grid, const QString& path)
{
    const std::string csv = GridAsCsv(grid);
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure. After a short write commit() is
    // never reached, and QSaveFile then discards its temporary file.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
                         file.commit();
    if (!written) {
        throw PlatformError("Файл \"" + path.toStdString() + "\" не записан: " + file.errorString().toStdString() +
                            ". Выберите другое место или имя.");
    }
}
