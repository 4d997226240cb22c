#include "tools/report_chart.h"

#include "tools/report_formats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QPainter>
#include <QSet>
#include <QSvgGenerator>
#include <QValueAxis>

namespace {

// Houses and flats differ by two orders of magnitude, so each has an axis of its own. Two bar
// series on one category axis would draw over each other; each series therefore holds both
// slots of a group, its own bar in one and an empty set in the other, and the bars stand side
// by side.
QBarSeries* SideBySideSeries(const QString& name, const QList<qreal>& values, bool first)
{
    auto* series = new QBarSeries;
    auto* shown = new QBarSet(name);
    auto* empty = new QBarSet(QString());
    shown->append(values);
    empty->append(QList<qreal>(values.size(), 0.0));
    series->append(first ? shown : empty);
    series->append(first ? empty : shown);
    series->setBarWidth(0.9);
    return series;
}

QValueAxis* CountAxis(const QString& title, const QColor& color)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setLabelsColor(color);
    axis->setTitleBrush(color);
    axis->setMin(0);
    return axis;
}

// A decade as the bars' short label reads it, "1970-е"; every other group by its keys.
std::string ChartLabel(ReportGrouping grouping, const std::vector<std::string>& keys)
{
    const std::size_t dash = keys[0].find('-');
    if (grouping == ReportGrouping::Decade && dash != std::string::npos) {
        return keys[0].substr(0, dash) + "-е";
    }
    return GroupLabel(keys);
}

} // namespace

QChart* MakeStockChart(const StockReport& report)
{
    QStringList labels;
    QList<qreal> houses;
    QList<qreal> flats;
    // A category axis merges equal labels; a repeated one gets zero-width spaces, so that
    // equal names stay separate bars and still read the same.
    QSet<QString> used;
    for (const StockGroup& group : report.groups) {
        QString label = QString::fromStdString(ChartLabel(report.grouping, group.keys));
        while (used.contains(label)) {
            label += QChar(0x200B);
        }
        used.insert(label);
        labels.append(label);
        houses.append(static_cast<qreal>(group.totals.houses));
        flats.append(static_cast<qreal>(group.totals.flats));
    }
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Дома и квартиры"));
    chart->setAnimationOptions(QChart::NoAnimation);
    QBarSeries* houseBars = SideBySideSeries(QStringLiteral("Домов"), houses, true);
    QBarSeries* flatBars = SideBySideSeries(QStringLiteral("Квартир"), flats, false);
    chart->addSeries(houseBars);
    chart->addSeries(flatBars);

    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    // Labels that would not fit side by side stand upright, whole.
    qsizetype characters = 0;
    for (const QString& label : labels) {
        characters += label.size();
    }
    if (characters > 30) {
        categories->setLabelsAngle(-90);
        categories->setTruncateLabels(false);
    }
    chart->addAxis(categories, Qt::AlignBottom);
    const QColor houseColor = houseBars->barSets()[0]->color();
    const QColor flatColor = flatBars->barSets()[1]->color();
    QValueAxis* houseAxis = CountAxis(QStringLiteral("домов"), houseColor);
    QValueAxis* flatAxis = CountAxis(QStringLiteral("квартир"), flatColor);
    chart->addAxis(houseAxis, Qt::AlignLeft);
    chart->addAxis(flatAxis, Qt::AlignRight);
    for (QBarSeries* series : {houseBars, flatBars}) {
        series->attachAxis(categories);
    }
    houseBars->attachAxis(houseAxis);
    flatBars->attachAxis(flatAxis);
    houseAxis->applyNiceNumbers();
    flatAxis->applyNiceNumbers();
    // The empty sets keep their slots but not a line in the legend.
    for (QLegendMarker* marker : chart->legend()->markers()) {
        marker->setVisible(!marker->label().isEmpty());
    }
    chart->legend()->setAlignment(Qt::AlignTop);
    return chart;
}

QByteArray StockChartSvg(const StockReport& report, QSize size)
{
    QGraphicsScene scene;
    QChart* chart = MakeStockChart(report);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Жилой фонд"));
    {
        QPainter painter(&generator);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), chart->geometry());
    }
    return buffer.data();
}
