/*
 * Turns a StockReport into a table of strings and writes that table as CSV, aligned text or JSON.
 * ReportTable is the common source of the three writers: its first row is the header, its last the
 * total, and each row has the key columns followed by the same four numbers. The writers therefore
 * differ only in quoting, padding and how they show an empty number.
 */
#include "tools/report_formats.h"

#include "tools/csv.h"
#include "tools/json_text.h"

#include <algorithm>

namespace {

// The order must match the number columns named in ReportTable and ReportColumnTitles. 12 houses
// with 340 flats, 1 house without a flat count and no known floors give "12", "340", "1" and "".
std::vector<std::string> NumberCells(const HouseTotals& totals)
{
    return {std::to_string(totals.houses), std::to_string(totals.flats), std::to_string(totals.housesWithoutFlats),
            totals.floorsMax ? std::to_string(*totals.floorsMax) : std::string()};
}

// `keys` is taken by value and extended: a group's keys are copied, while the total row moves its
// own in.
std::vector<std::string> Row(std::vector<std::string> keys, const HouseTotals& totals)
{
    for (std::string& cell : NumberCells(totals)) {
        keys.push_back(std::move(cell));
    }
    return keys;
}

// The characters of a UTF-8 text, as a terminal gives each of them one column.
std::size_t Characters(const std::string& utf8)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted, so "Жэк" is 6 bytes but
    // 3 characters.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::vector<std::string> ReportColumnTitles(const StockReport& report)
{
    std::vector<std::string> titles;
    // The key titles must be as many as the report's keyColumns, or they would shift against the
    // cells below them.
    switch (report.grouping) {
    case ReportGrouping::District: titles = {"Район"}; break;
    case ReportGrouping::Office: titles = {"Район", "Жэк"}; break;
    case ReportGrouping::Kind: titles = {"Вид дома"}; break;
    case ReportGrouping::Decade: titles = {"Годы постройки"}; break;
    }
    for (const char* title : {"Домов", "Квартир", "Домов без числа квартир", "Этажей, наибольшее"}) {
        titles.emplace_back(title);
    }
    return titles;
}

std::string GroupLabel(const std::vector<std::string>& keys)
{
    std::string label;
    for (const std::string& key : keys) {
        // The separator depends on the label so far being non-empty, so an empty first key leaves
        // no leading " / ".
        label += (label.empty() ? "" : " / ") + key;
    }
    return label;
}

std::size_t KeyColumnCount(const StockReport& report) { return report.keyColumns.size(); }

std::vector<std::vector<std::string>> ReportTable(const StockReport& report)
{
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> header = report.keyColumns;
    for (const char* column : {"houses", "flats", "houses_without_flats", "floors_max"}) {
        header.emplace_back(column);
    }
    table.push_back(std::move(header));
    for (const StockGroup& group : report.groups) {
        table.push_back(Row(group.keys, group.totals));
    }
    // The total row gets as many key cells as the other rows, the rest left empty: by office it
    // starts "Итого", "". The report must have at least one key column, as the first cell is set
    // unchecked.
    std::vector<std::string> totalKeys(report.keyColumns.size());
    totalKeys[0] = kTotalKey;
    table.push_back(Row(std::move(totalKeys), report.total));
    return table;
}

void WriteReportCsv(const StockReport& report, std::ostream& out)
{
    for (const std::vector<std::string>& row : ReportTable(report)) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            out << (column == 0 ? "" : ",") << CsvField(row[column]);
        }
        out << '\n';
    }
}

void WriteReportText(const StockReport& report, std::ostream& out)
{
    const auto table = ReportTable(report);
    const std::size_t keys = KeyColumnCount(report);
    // Widths are measured over the whole table before anything is written, header and total
    // included. Each row has as many cells as the header, so its length serves for all.
    std::vector<std::size_t> widths(table[0].size(), 0);
    for (const auto& row : table) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], Characters(row[column]));
        }
    }
    const auto writeRow = [&](const std::vector<std::string>& row) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Padding is counted in characters, not bytes, or Cyrillic names would push their
            // columns out of line. The subtraction cannot go below zero, because the width is the
            // largest count in that column.
            const std::string padding(widths[column] - Characters(row[column]), ' ');
            line += column == 0 ? "" : "  ";
            line += column < keys ? row[column] + padding : padding + row[column];
        }
        // An empty floors_max in the last column is all padding, which would otherwise leave
        // blanks at the line's end.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out << line << '\n';
    };
    writeRow(table[0]);
    // Two blanks stand between neighbouring columns. Widths 11, 6, 5, 20 and 10 give 2 * 4 + 52 =
    // 60 dashes.
    std::size_t ruleWidth = 2 * (widths.size() - 1);
    for (const std::size_t width : widths) {
        ruleWidth += width;
    }
    out << std::string(ruleWidth, '-') << '\n';
    for (std::size_t row = 1; row < table.size(); ++row) {
        writeRow(table[row]);
    }
}

void WriteReportJson(const StockReport& report, std::ostream& out)
{
    const auto table = ReportTable(report);
    const std::size_t keys = KeyColumnCount(report);
    std::string json = "[";
    // Row 0 is not an object of its own; it supplies the member names for the others.
    for (std::size_t row = 1; row < table.size(); ++row) {
        json += row == 1 ? "\n  {" : ",\n  {";
        for (std::size_t column = 0; column < table[row].size(); ++column) {
            json += column == 0 ? "" : ", ";
            AppendJsonString(json, table[0][column]);
            json += ": ";
            const std::string& cell = table[row][column];
            // Keys are quoted and escaped, and an empty one stays an empty string. Number cells
            // are plain digits and go in bare, with null for an empty one.
            if (column < keys) {
                AppendJsonString(json, cell);
            } else {
                json += cell.empty() ? "null" : cell;
            }
        }
        json += "}";
    }
    json += "\n]\n";
    out << json;
}
