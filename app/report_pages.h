#pragma once

#include "tools/report_html.h"
#include "tools/stock_report.h"

class QPagedPaintDevice;

// Lays the report out on the pages of `device` (a printer or a PDF writer, A4): the title, the
// scope, the database's file name and the date, then the table (its header repeated on every
// page it runs over), then the chart, on a page of its own when the table leaves too little
// room.
void PaintReportPages(QPagedPaintDevice& device, const StockReport& report, const ReportHeading& heading);
