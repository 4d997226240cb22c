/*
 * Draws a report onto a paged device from top to bottom: heading, table, chart. One writer object
 * holds the page rectangle and a vertical position that each drawing step moves down, so the order
 * of the calls is the order on paper. The table and the chart compare their next height with the
 * bottom of the page and start a new page when it does not fit. Sizes derive from font metrics and
 * page width, not from fixed device units.
 */
#include "app/report_pages.h"

#include "tools/report_chart.h"
#include "tools/report_formats.h"

#include <QChart>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The chart is laid out at a screen's size and scaled onto the paper, so its texts keep their
// proportions at any resolution.
constexpr QSizeF kChartLayout(640, 400);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Every drawing method starts at y_ and leaves it below what it drew. The device and the painter
// are borrowed and must outlive the writer.
class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter)
        : device_(device), painter_(painter), base_(painter.font()), page_(painter.viewport()), y_(page_.top())
    {
    }

    void Heading(const ReportHeading& heading)
    {
        QFont title = base_;
        title.setPointSizeF(16);
        title.setBold(true);
        Line(Text(heading.title), title);
        QFont meta = base_;
        meta.setPointSizeF(10);
        for (const std::string* line : {&heading.scope, &heading.database, &heading.date}) {
            Line(Text(*line), meta);
        }
        // Leaves one blank line between the heading and the table.
        y_ += LineHeight(meta);
    }

    void Table(const StockReport& report)
    {
        const auto table = ReportTable(report);
        const auto titles = ReportColumnTitles(report);
        const std::size_t keys = KeyColumnCount(report);
        // The keys take a fixed share each; the numbers share the rest.
        const qreal keyWidth = page_.width() * (keys == 1 ? 0.28 : 0.22);
        // Needs more titles than keys, as it divides by the difference. On a page 1000 wide with
        // two keys and six titles, each key gets 220 and each number (1000 - 440) / 4 = 140.
        const qreal numberWidth = (page_.width() - keyWidth * static_cast<qreal>(keys)) /
                                  static_cast<qreal>(titles.size() - keys);
        std::vector<qreal> widths(titles.size(), numberWidth);
        for (std::size_t column = 0; column < keys; ++column) {
            widths[column] = keyWidth;
        }
        QFont font = base_;
        font.setPointSizeF(9);
        QFont bold = font;
        bold.setBold(true);
        const qreal height = LineHeight(font) * 1.35;
        std::vector<QString> header;
        for (const std::string& title : titles) {
            header.push_back(Text(title));
        }
        // The long titles of the number columns take two lines.
        Row(header, widths, keys, height * 2, bold, true);
        // Row 0 is skipped because the header is drawn from the separate titles.
        for (std::size_t row = 1; row < table.size(); ++row) {
            // Tested before drawing, so no row is split between pages; the header is drawn again
            // first and moves y_ down by two row heights.
            if (y_ + height > page_.bottom()) {
                NewPage();
                Row(header, widths, keys, height * 2, bold, true);
            }
            std::vector<QString> cells;
            for (const std::string& cell : table[row]) {
                cells.push_back(Text(cell));
            }
            // The last row is the total and is set in bold.
            Row(cells, widths, keys, height, row + 1 == table.size() ? bold : font, false);
        }
        y_ += height;
    }

    void Chart(const StockReport& report)
    {
        const qreal width = page_.width();
        // Keeps the layout's proportions: a width of 1600 gives 1600 * 400 / 640 = 1000.
        const qreal height = width * kChartLayout.height() / kChartLayout.width();
        if (y_ + height > page_.bottom()) {
            NewPage();
        }
        QGraphicsScene scene;
        QChart* chart = MakeStockChart(report);
        // The scene takes ownership of the chart and deletes it when this method ends.
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), kChartLayout));
        // Source and target have the same proportions, so the chart fills the target without
        // distortion; at a width of 1600 it is enlarged 2.5 times.
        scene.render(&painter_, QRectF(page_.left(), y_, width, height), chart->geometry());
        y_ += height;
    }

private:
    // Measured against the painter's device, so the height is in the paper's units and not the
    // screen's.
    qreal LineHeight(const QFont& font) const { return QFontMetricsF(font, painter_.device()).height(); }

    void Line(const QString& text, const QFont& font)
    {
        painter_.setFont(font);
        const qreal height = LineHeight(font);
        painter_.drawText(QRectF(page_.left(), y_, page_.width(), height), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += height * 1.2;
    }

    void Row(const std::vector<QString>& cells, const std::vector<qreal>& widths, std::size_t keys, qreal height,
             const QFont& font, bool header)
    {
        painter_.setFont(font);
        // The padding follows the row's height, so the header, twice as high, is indented twice as
        // far as the body.
        const qreal pad = height * 0.25;
        qreal x = page_.left();
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const QRectF cell(x, y_, widths[column], height);
            if (header) {
                painter_.fillRect(cell, QColor(235, 235, 235));
            }
            // A pen of width 0 is cosmetic: it draws one device pixel at any scale.
            painter_.setPen(QPen(QColor(150, 150, 150), 0));
            painter_.drawRect(cell);
            painter_.setPen(Qt::black);
            // Reads as (key column or header) ? left : right, so number titles are also aligned
            // left.
            const Qt::Alignment align = column < keys || header ? Qt::AlignLeft : Qt::AlignRight;
            const auto flags = static_cast<int>(align.toInt() | Qt::AlignVCenter | Qt::TextWordWrap);
            painter_.drawText(cell.adjusted(pad, 0, -pad, 0), flags, cells[column]);
            x += widths[column];
        }
        y_ += height;
    }

    void NewPage()
    {
        device_.newPage();
        y_ = page_.top();
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    QFont base_;
    // Must stay declared before y_, which the constructor initialises from it.
    QRectF page_;
    qreal y_;
};

} // namespace

void PaintReportPages(QPagedPaintDevice& device, const StockReport& report, const ReportHeading& heading)
{
    // The writer takes the page rectangle once from this painter, so page size and margins must be
    // set on the device before the call. The painter ends the drawing when it is destroyed on
    // return.
    QPainter painter(&device);
    PageWriter writer(device, painter);
    writer.Heading(heading);
    writer.Table(report);
    writer.Chart(report);
}
