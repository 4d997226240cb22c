/*
 * Runs the report command: checks the options, reads the database into a StockReport, renders that
 * to one string and delivers it to a file or to standard output. The database is locked and open
 * only while the report is built; rendering and writing use the report in memory. Rendering is
 * complete before the first byte is delivered, so a failure while rendering leaves no partial
 * report behind.
 */
#include "tools/report_command.h"

#include "store/file_set.h"
#include "store/level.h"
#include "store/counted.h"
#include "tools/database_files.h"
#include "tools/replacement_file.h"
#include "tools/report_chart.h"
#include "tools/report_formats.h"
#include "tools/report_html.h"
#include "tools/tool_error.h"

#include <QApplication>
#include <QDate>

#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

// The extern declaration in the header gives this const pointer external linkage; without that
// include the name would be local to this file.
const char* const kReportHelp = R"(Groups the houses of the database and prints how many houses and flats each group holds:
  --by district (default): one row per district, in the order of the list; equal names
    are separate rows.
  --by office: one row per housing office, beside its district.
  --by kind: one row per kind of building, as the Kind text is stored (letter case
    counts), in the order of the stored bytes.
  --by decade: one row per decade of the Year ("1970-1979") when Year is 1 to 4 digits
    and nothing else (blanks around ignored); every other house under "не указан", last.
Flats and Floors count where they are digits only (blanks around ignored, at most 9
digits); a house whose Flats does not count is counted in houses_without_flats. Every
format ends with the total row, keyed "Итого".
  --format text (default): the table aligned for a terminal.
  --format csv: UTF-8, RFC 4180, LF line ends, header
    district,houses,flats,houses_without_flats,floors_max  (office: district,office,...;
    kind: kind,...; decade: decade,...); floors_max empty where no Floors counts.
  --format json: an array of the rows as objects, floors_max null where empty.
  --format html: one self-contained page (inline CSS, an inline SVG chart of houses and
    flats per group), to view or print.
  -o FILE, --output FILE: write to FILE (replaced only once the report is complete)
    instead of standard output.
)";

namespace {

// The chart's renderer needs a GUI application; the tool makes one without a screen.
void EnsureGuiApplication()
{
    // Qt allows one application object per process, so one that already exists is used as it is.
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // A platform chosen in the environment wins over the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // like the application itself. Being a local static, it is made on the first HTML report and
    // then kept until the process ends.
    static int argc = 1;
    static char name[] = "housing-tool";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// `format` must have been checked by the caller: whatever is not text, csv or json is rendered as
// HTML.
std::string Rendered(const StockReport& report, const std::string& format, const std::string& database)
{
    std::ostringstream out;
    if (format == "text") {
        WriteReportText(report, out);
    } else if (format == "csv") {
        WriteReportCsv(report, out);
    } else if (format == "json") {
        WriteReportJson(report, out);
    } else {
        EnsureGuiApplication();
        // The empty scope reads as the whole city. Of the database path only the last part is
        // shown, so "/data/city.db" appears as "city.db".
        const ReportHeading heading{ReportTitle(report.grouping), ScopeText({}),
                                    "База: " + std::filesystem::path(database).filename().string(),
                                    QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString()};
        out << ReportHtml(report, heading, StockChartSvg(report, QSize(900, 500)));
    }
    return out.str();
}

bool SameFile(const std::string& left, const std::string& right)
{
    // Equal strings match without touching the disk. Otherwise the file system decides, which also
    // finds one file behind two spellings, a symbolic link or a hard link. An error, such as an
    // output file that does not exist yet, counts as not the same.
    std::error_code error;
    return left == right || std::filesystem::equivalent(left, right, error);
}

// Writes `text` to a file beside `path` and renames it into place once it is whole and on the
// disk, so a failure leaves an existing file as it was.
void WriteWholeFile(FileSystem& system, const std::string& path, const std::string& text)
{
    // If anything throws before PutInPlace succeeds, the destructor of `output` removes the
    // unfinished file.
    ReplacementFile output(system, path);
    output.Stream() << text;
    output.PutInPlace();
}

std::string OptionOr(const CommandArgs& args, const char* name, const char* fallback)
{
    const auto found = args.options.find(name);
    return found == args.options.end() ? fallback : found->second;
}

} // namespace

int RunReport(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    // Both options are checked before the database is locked or opened, so a mistyped value costs
    // no reading.
    const std::string by = OptionOr(args, "by", "district");
    const std::optional<ReportGrouping> grouping = GroupingNamed(by);
    if (!grouping) {
        throw ToolError("--by must be district, office, kind or decade, not \"" + by + "\"");
    }
    const std::string format = OptionOr(args, "format", "text");
    if (format != "text" && format != "csv" && format != "json" && format != "html") {
        throw ToolError("--format must be text, csv, json or html, not \"" + format + "\"");
    }
    // The caller must have made sure that a positional argument is there; it is not checked here.
    const std::string& database = args.positional[0];
    const auto output = args.options.find("output");
    StockReport report;
    {
        // The shared lock is taken before the files are opened. `files` is declared after `lock`
        // and so destroyed before it: the files are let go while the lock still holds.
        const auto lock = LockDatabase(database, LockKind::Shared, system);
        FileSet files(system);
        OpenDatabase(database, files);
        if (output != args.options.end()) {
            // The output is compared with the file of each level, since renaming the report over
            // one of them would destroy part of the database. This comes before the report is
            // built, so the refusal is quick.
            for (const Level level : kLevels) {
                if (SameFile(FileOf(files, level).Path(), output->second)) {
                    throw ToolError("the output file \"" + output->second +
                                    "\" would overwrite a file of the database itself");
                }
            }
        }
        report = BuildStockReport(files, {}, *grouping);
    }
    const std::string text = Rendered(report, format, database);
    if (output != args.options.end()) {
        WriteWholeFile(system, output->second, text);
        // The summary goes to the error stream, which leaves standard output empty when a file was
        // asked for.
        streams.err << "reported " << Counted(report.total.houses, "house", "houses") << " in "
                    << Counted(static_cast<long>(report.groups.size()), "group", "groups") << " to "
                    << output->second << '\n';
        return ExitOk;
    }
    streams.out << text;
    // A write error can stay hidden in the buffer; flushing first makes it show in the stream
    // state tested next.
    streams.out.flush();
    if (!streams.out) {
        throw ToolError("cannot write the report to standard output");
    }
    return ExitOk;
}
