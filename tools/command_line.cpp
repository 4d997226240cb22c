#include "tools/command_line.h"

#include "tools/check.h"
#include "tools/command_args.h"
#include "tools/export.h"
#include "tools/generate.h"
#include "tools/import.h"
#include "store/io_error.h"
#include "tools/reclaim.h"
#include "tools/tool_error.h"

#include <climits>
#include <functional>

namespace {

constexpr const char* kDatabaseNote = R"(
PATH is the chosen file of a database: the district file. Its three siblings are named
from it: the directory, the name up to its first dot, and .wec (offices), .ulc (streets),
.kvr (houses); town.db has town.wec, town.ulc and town.kvr.

PATH is not a database (exit status 2) when a file of the set is missing or is not a
regular file, when the district file is shorter than its header and root records
(592 bytes), or when PATH is one of its own siblings (town.wec).
)";

constexpr const char* kExitNote = R"(
Exit status: 0 success, 1 problems found (check, reclaim), 2 unusable input: missing file,
bad arguments, a file that is not a database, a text that does not fit, a failed write.
)";

struct Command {
    const char* name;
    const char* usage;
    const char* description;
    std::vector<OptionSpec> options;
    size_t positionals;
    std::function<int(const CommandArgs&, const ToolStreams&)> run;
};

int RunCheck(const CommandArgs& args, const ToolStreams& streams)
{
    const CheckReport report = CheckDatabase(args.positional[0]);
    WriteCheckReport(report, streams.out);
    return report.problems.empty() ? ExitOk : ExitProblems;
}

int RunReclaim(const CommandArgs& args, const ToolStreams& streams)
{
    const ReclaimOutcome outcome = ReclaimLostSlots(args.positional[0]);
    if (!outcome.done) {
        WriteCheckReport(outcome.check, streams.err);
        streams.err << "housing-tool reclaim: the database has problems besides lost slots; nothing was changed\n";
        return ExitProblems;
    }
    for (const Level level : kLevels) {
        streams.out << InfoOf(level).plural << ": " << outcome.check.levels[IndexOf(level)].lost.size()
                    << " slots reclaimed\n";
    }
    return ExitOk;
}

int RunExport(const CommandArgs& args, const ToolStreams& streams)
{
    const auto format = args.options.find("format");
    ExportFormat exportFormat = ExportFormat::Csv;
    if (format != args.options.end() && format->second == "json") {
        exportFormat = ExportFormat::Json;
    } else if (format != args.options.end() && format->second != "csv") {
        throw ToolError("--format must be csv or json, not \"" + format->second + "\"");
    }
    const auto output = args.options.find("output");
    if (output != args.options.end()) {
        ExportDatabaseToFile(args.positional[0], exportFormat, output->second);
        return ExitOk;
    }
    ExportDatabase(args.positional[0], exportFormat, streams.out);
    streams.out.flush();
    if (!streams.out) {
        throw ToolError("cannot write the export to standard output");
    }
    return ExitOk;
}

int RunImport(const CommandArgs& args, const ToolStreams&)
{
    ImportTown(args.positional[0], args.positional[1]);
    return ExitOk;
}

int RunGenerate(const CommandArgs& args, const ToolStreams& streams)
{
    const auto houses = args.options.find("houses");
    if (houses == args.options.end()) {
        throw ToolError("--houses N is required");
    }
    const auto seed = args.options.find("seed");
    const long count = ParseWholeNumber(houses->second, 0, INT32_MAX - 1, "--houses");
    const auto seedValue = static_cast<unsigned>(
        seed == args.options.end() ? 1 : ParseWholeNumber(seed->second, 0, UINT_MAX, "--seed"));
    GenerateProgress progress;
    if (streams.showProgress) {
        progress = [&streams](long written, long total) {
            streams.err << "\rgenerating: " << written << " of " << total << " houses" << std::flush;
        };
    }
    GenerateTown(args.positional[0], count, seedValue, progress);
    if (streams.showProgress) {
        streams.err << '\n';
    }
    return ExitOk;
}

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {"check", "check PATH", R"(Reads the four files of the database and verifies them: every file a whole number of
records, the reserved records present, every link NoLink or inside its file, no chain
looping, no slot on two chains (live chains and the free chain together), every live chain
in ascending key order, the free chains ending. Prints one line per problem
("file: slot N: what"), then the line
  districts=N offices=N streets=N houses=N free=N lost=N problems=N
where lost counts the slots on no chain (left by a failed command; not a problem).
A partial record at the end of a file is a problem, not a reason to stop.
)",
         {}, 1, RunCheck},
        {"reclaim", "reclaim PATH", R"(When check finds no problem other than lost slots, puts every lost slot on its file's
free chain, in ascending slot order, and prints how many per file. Otherwise prints the
problems, changes nothing and exits with status 1.
)",
         {}, 1, RunReclaim},
        {"export", "export PATH [--format csv|json] [-o FILE]", R"(Writes every entry of the database, texts converted from Windows-1251 to UTF-8.
  csv (default): RFC 4180, header
    level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors
    one row per leaf of the hierarchy in walk order: a house, or a district, office or
    street without children; level names the leaf's level, the fields below it are empty.
  json: nested and lossless, arrays in chain order:
    {"districts":[{"name":..,"info":..,"offices":[{..,"streets":[{..,"houses":
    [{"number":..,"kind":..,"year":..,"flats":..,"floors":..}]}]}]}]}
  -o FILE, --output FILE: write to FILE (replaced only once the export is complete)
    instead of standard output.
)",
         {{"format", 0}, {"output", 'o'}}, 1, RunExport},
        {"import", "import FILE PATH", R"(Creates a new database at PATH (refused when any of its four files exists) and adds the
entries of FILE, json or csv as export writes them (json when FILE starts with "{"), with
the store's own insert routines: every chain comes out sorted as the program sorts it, and
equal names keep their order. In csv, consecutive rows with the same district name and
info belong to one district, and so on down the levels.
A text that Windows-1251 cannot hold, or one longer than its field (30 characters for
names, 254 for the others), stops the import before anything is written, naming the line
or the JSON path.
)",
         {}, 2, RunImport},
        {"generate", "generate PATH --houses N [--seed S]", R"(Creates a new database at PATH (refused when any of its four files exists) holding a
synthetic town of N houses: Russian district, office and street names, house numbers
like 12, 12а, 12/2, with kinds, years, flats and floors; tens of offices per district,
tens of streets per office, tens of houses per street. The same seed (default 1) gives
the same town. Shows progress on standard error when it is a terminal.
)",
         {{"houses", 0}, {"seed", 0}}, 1, RunGenerate},
    };
    return commands;
}

void WriteHelp(const Command& command, std::ostream& out)
{
    out << "Usage: housing-tool " << command.usage << "\n\n" << command.description << kDatabaseNote << kExitNote;
}

void WriteOverview(std::ostream& out)
{
    out << "Usage: housing-tool COMMAND ARGS...\n\nCommands:\n";
    for (const Command& command : Commands()) {
        out << "  " << command.usage << '\n';
    }
    out << "\n\"housing-tool COMMAND --help\" describes a command." << kExitNote;
}

} // namespace

int RunTool(const std::vector<std::string>& args, const ToolStreams& streams)
{
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        WriteOverview(args.empty() ? streams.err : streams.out);
        return args.empty() ? ExitUnusable : ExitOk;
    }
    const Command* command = nullptr;
    for (const Command& candidate : Commands()) {
        if (args[0] == candidate.name) {
            command = &candidate;
        }
    }
    if (command == nullptr) {
        streams.err << "housing-tool: unknown command \"" << args[0] << "\"; try housing-tool --help\n";
        return ExitUnusable;
    }
    try {
        const CommandArgs parsed =
            ParseCommandArgs(std::vector<std::string>(args.begin() + 1, args.end()), command->options);
        if (parsed.help) {
            WriteHelp(*command, streams.out);
            return ExitOk;
        }
        if (parsed.positional.size() != command->positionals) {
            throw ToolError("expected: housing-tool " + std::string(command->usage));
        }
        return command->run(parsed, streams);
    } catch (const std::exception& error) {
        streams.err << "housing-tool " << command->name << ": " << error.what() << '\n';
        return ExitUnusable;
    }
}
