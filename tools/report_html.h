#pragma once

#include "tools/stock_report.h"

#include <QByteArray>

#include <string>

// The lines above a printed or saved report, UTF-8.
struct ReportHeading {
    // "Жилой фонд по районам".
    std::string title;
    // "Весь город", or the district and office the report covers.
    std::string scope;
    // The database's file name, and the date the report was made.
    std::string database;
    std::string date;
};

// "Жилой фонд по районам", "... по жэкам", "... по видам домов", "... по годам постройки".
std::string ReportTitle(ReportGrouping grouping);
// "Весь город", "Район Центральный", "Район Центральный, жэк ЖЭК-1" from the scope's names.
std::string ScopeText(const std::vector<std::string>& scopeNames);

// One self-contained page: inline CSS, the heading, the table and `chartSvg` inline; no
// script and nothing fetched from elsewhere. Laid out for a screen and for A4 paper.
std::string ReportHtml(const StockReport& report, const ReportHeading& heading, const QByteArray& chartSvg);
