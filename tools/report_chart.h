#pragma once

#include "tools/stock_report.h"

#include <QByteArray>
#include <QSize>

class QChart;

// The report's chart: a bar of houses (left axis) and one of flats (right axis) per group, in
// the report's order, so decades stand in time order. The caller owns the chart.
QChart* MakeStockChart(const StockReport& report);

// The same chart rendered to an SVG document of `size` points. Needs a QApplication.
QByteArray StockChartSvg(const StockReport& report, QSize size);
