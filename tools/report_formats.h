#pragma once

#include "tools/stock_report.h"

#include <ostream>
#include <string>
#include <vector>

// The report's table as texts: the header (the key columns, then houses, flats,
// houses_without_flats, floors_max), a row per group, and the total row whose first key is
// "Итого". floors_max is empty where no Floors counts.
std::vector<std::vector<std::string>> ReportTable(const StockReport& report);
// The columns' titles for a reader, in Russian, in the order of the table's header.
std::vector<std::string> ReportColumnTitles(const StockReport& report);
// A group's keys as one label: "Центральный / ЖЭК-1" for an office.
std::string GroupLabel(const std::vector<std::string>& keys);
// How many of a row's leading columns are keys (texts); the others are numbers.
std::size_t KeyColumnCount(const StockReport& report);

// UTF-8, RFC 4180 fields, LF line ends.
void WriteReportCsv(const StockReport& report, std::ostream& out);
// The table aligned for a terminal: keys left, numbers right, a rule under the header.
void WriteReportText(const StockReport& report, std::ostream& out);
// An array of the rows as objects, the total row last; floors_max is null where it is empty.
void WriteReportJson(const StockReport& report, std::ostream& out);
