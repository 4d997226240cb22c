/*
 * Builds the printable HTML page of a report from its table, a heading and a finished SVG chart.
 * The cells come from the same ReportTable as the other formats, under the Russian titles instead
 * of the header's column names. Heading lines, titles and cells are escaped as they enter the
 * page, while the style sheet and the chart go in as markup.
 */
#include "tools/report_html.h"

#include "tools/report_formats.h"

namespace {

// Working byte by byte is sound for UTF-8, since the bytes of a multi-byte character are never
// equal to these four. One pass over the input also means the "&" of an added entity is not
// escaped again: "<a>" becomes "&lt;a&gt;".
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The svg element alone: the generator's XML declaration and document type have no place
// inside a page.
std::string InlineSvg(const QByteArray& svg)
{
    // indexOf gives -1 when there is no svg element; the page then gets an empty figure.
    const qsizetype start = svg.indexOf("<svg");
    return start < 0 ? std::string() : svg.mid(start).toStdString();
}

// The classes n, total and meta are the ones ReportHtml puts on number cells, the last row and the
// heading lines; rename them in both places.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 2em; color: #222; }
h1 { font-size: 1.5em; margin: 0 0 0.3em; }
p.meta { margin: 0.1em 0; color: #555; }
table { border-collapse: collapse; margin: 1.2em 0; }
th, td { border: 1px solid #999; padding: 0.25em 0.6em; }
th { background: #eee; text-align: left; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.total td { font-weight: bold; border-top: 2px solid #333; }
figure { margin: 1em 0; }
figure svg { max-width: 100%; height: auto; }
@page { size: A4; margin: 15mm; }
@media print { body { margin: 0; } tr { page-break-inside: avoid; } figure { page-break-inside: avoid; } }
)";

} // namespace

std::string ReportTitle(ReportGrouping grouping)
{
    switch (grouping) {
    case ReportGrouping::District: return "Жилой фонд по районам";
    case ReportGrouping::Office: return "Жилой фонд по жэкам";
    case ReportGrouping::Kind: return "Жилой фонд по видам домов";
    case ReportGrouping::Decade: return "Жилой фонд по годам постройки";
    }
    // Reached only by a value outside the four groupings; it gives an empty title.
    return {};
}

std::string ScopeText(const std::vector<std::string>& scopeNames)
{
    // The names go from the outside in, district first and then office; entries after the second
    // are ignored. They are joined unescaped, because ReportHtml escapes the finished line.
    if (scopeNames.empty()) {
        return "Весь город";
    }
    std::string text = "Район " + scopeNames[0];
    if (scopeNames.size() > 1) {
        text += ", жэк " + scopeNames[1];
    }
    return text;
}

std::string ReportHtml(const StockReport& report, const ReportHeading& heading, const QByteArray& chartSvg)
{
    const auto table = ReportTable(report);
    const auto titles = ReportColumnTitles(report);
    const std::size_t keys = KeyColumnCount(report);
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                       Escaped(heading.title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    html += "<h1>" + Escaped(heading.title) + "</h1>\n";
    for (const std::string* line : {&heading.scope, &heading.database, &heading.date}) {
        html += "<p class=\"meta\">" + Escaped(*line) + "</p>\n";
    }
    html += "<table>\n<thead><tr>";
    for (const std::string& title : titles) {
        html += "<th>" + Escaped(title) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    // Row 0 holds the column names meant for programs and is skipped, as the titles already form
    // the head. The last row is the total and gets its own class.
    for (std::size_t row = 1; row < table.size(); ++row) {
        html += row + 1 == table.size() ? "<tr class=\"total\">" : "<tr>";
        for (std::size_t column = 0; column < table[row].size(); ++column) {
            html += column < keys ? "<td>" : "<td class=\"n\">";
            html += Escaped(table[row][column]) + "</td>";
        }
        html += "</tr>\n";
    }
    // The chart must not be escaped, or the browser would show its source instead of drawing it.
    html += "</tbody>\n</table>\n<figure>\n" + InlineSvg(chartSvg) + "\n</figure>\n</body>\n</html>\n";
    return html;
}
