/*
 * Turns a housing-tool command line into a call of one command, and its outcome into an exit
 * status. RunTool looks the first word up in a static command table, has the rest parsed against
 * that command's options, checks the number of positional words and calls the command's runner.
 * The runners check their option values, work through the given file system and write to the given
 * streams. Failures that a runner does not handle itself travel as exceptions to RunTool, which
 * turns them into a message and a status. Both kinds of help text are built from the same table.
 */
#include "tools/command_line.h"

#include "tools/check.h"
#include "tools/command_args.h"
#include "store/counted.h"
#include "tools/database_files.h"
#include "tools/export.h"
#include "tools/generate.h"
#include "tools/import.h"
#include "store/io_error.h"
#include "tools/reclaim.h"
#include "tools/repair.h"
#include "tools/report_command.h"
#include "tools/tool_error.h"

#include "tools/level_counts.h"
#include "tools/progress_line.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

namespace {

// These raw strings open with a line break, which leaves a blank line after a text that already
// ends with one.
constexpr const char* kNamingNote = R"(
PATH is the chosen file of a database: the district file. Its three siblings are named
from it: the directory, the name up to its first dot, and .wec (offices), .ulc (streets),
.kvr (houses); town.db has town.wec, town.ulc and town.kvr.
)";

// The 592 bytes are written out by hand, so this text has to follow when the header or the root
// records change size.
constexpr const char* kDatabaseNote = R"(
PATH must be an existing database. It is not a database (exit status 2) when a file of the
set is missing or is not a regular file, when the district file is shorter than its header
and root records (592 bytes), or when PATH is one of its own siblings (town.wec).
)";

constexpr const char* kNewDatabaseNote = R"(
PATH must not exist yet, nor any of its siblings: the command makes the four files, in a
folder that must exist, and removes them again when it fails part-way. PATH is refused
(exit status 2) when it or a sibling exists, even when that is not a database, and when
PATH is one of its own siblings (town.wec).
)";

constexpr const char* kOutputNote = R"(
While it runs, the command shows its progress on standard error when that is a terminal.
An error names the file and the system's reason.
)";

// Restates ExitStatus in words and has to be kept in step with it.
constexpr const char* kExitNote = R"(
Exit status: 0 success, 1 problems found (check, reclaim), 2 unusable input: missing file,
bad arguments, a file that is not a database, a text that does not fit, a failed write
(standard output included), 3 busy: another program is working on the database and
nothing was done; try again.
)";

// One row of the command table. Rows are initialised by position, so the order of the members here
// is the order of the values in Commands().
struct Command {
    const char* name;
    const char* usage;
    const char* description;
    std::vector<OptionSpec> options;
    // The exact number of positional words, PATH included. RunTool checks it before calling run,
    // which is why the runners index args.positional without a test.
    size_t positionals;
    // Whether PATH names a database to be made rather than an existing one.
    bool makesDatabase;
    std::function<int(const CommandArgs&, const ToolStreams&, FileSystem&)> run;
};

// The line of a command's progress, shown only where a person watches.
ProgressLine ProgressOf(const ToolStreams& streams, const char* label)
{
    return ProgressLine(streams.err, streams.showProgress, label);
}

// Two kinds of problem can come out, those of the journal and those in the files, and either one
// makes the status ExitProblems.
int RunCheck(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    // What the journal holds is completed first; when it cannot be (read-only media, a damaged
    // journal), the files are checked as they are and the journal is reported as a problem.
    std::string journalProblem;
    // Declared outside the try block so that the lock, whichever call takes it, is held until the
    // function returns.
    std::unique_ptr<DatabaseLock> lock;
    try {
        lock = LockDatabase(args.positional[0], LockKind::Shared, system);
    } catch (const JournalError& error) {
        journalProblem = error.what();
        // Only a JournalError leads to this second attempt. Other exceptions of the first call,
        // and those of this one, go on to RunTool.
        lock = LockDatabase(args.positional[0], LockKind::Shared, system, JournalCompletion::LookOnly);
    }
    ProgressLine progress = ProgressOf(streams, "checking");
    const CheckReport report = CheckDatabase(args.positional[0], progress.Report(), system);
    // Cleared before the results are written, since both streams may end on the same terminal.
    progress.Clear();
    if (!journalProblem.empty()) {
        streams.out << JournalPathOf(args.positional[0]) << ": " << journalProblem << '\n';
    }
    WriteCheckReport(report, streams.out);
    // The advice to repair goes with problems in the files, not with a journal problem alone, and
    // to the error stream, so that standard output keeps to the report.
    if (!report.problems.empty()) {
        streams.err << "housing-tool check: the database is damaged; \"housing-tool repair " << args.positional[0]
                    << " -o NEW\" makes a sound copy of what can be reached\n";
    }
    return report.problems.empty() && journalProblem.empty() ? ExitOk : ExitProblems;
}

// The exclusive lock is held around the whole of ReclaimLostSlots, so no other program that
// honours it can change the files between the check and the change.
int RunReclaim(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    const auto lock = LockDatabase(args.positional[0], LockKind::Exclusive, system);
    ProgressLine progress = ProgressOf(streams, "reclaiming");
    const ReclaimOutcome outcome = ReclaimLostSlots(args.positional[0], progress.Report(), system);
    progress.Clear();
    if (!outcome.done) {
        WriteCheckReport(outcome.check, streams.err);
        streams.err << "housing-tool reclaim: the database has problems besides lost slots; nothing was changed\n";
        return ExitProblems;
    }
    for (const Level level : kLevels) {
        // The counts come from the lists of lost slots that the check found, one list per level.
        const auto reclaimed = static_cast<long>(outcome.check.levels[IndexOf(level)].lost.size());
        streams.out << InfoOf(level).plural << ": " << Counted(reclaimed, "slot", "slots") << " reclaimed\n";
    }
    streams.out << "reclaimed " << Counted(outcome.check.Lost(), "lost slot", "lost slots") << " in "
                << args.positional[0] << '\n';
    return ExitOk;
}

// Settles the format first, so that a bad --format fails before the lock is taken and before
// anything is written. Without the option the format is csv.
int RunExport(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    const auto format = args.options.find("format");
    ExportFormat exportFormat = ExportFormat::Csv;
    if (format != args.options.end() && format->second == "json") {
        exportFormat = ExportFormat::Json;
    } else if (format != args.options.end() && format->second != "csv") {
        throw ToolError("--format must be csv or json, not \"" + format->second + "\"");
    }
    const auto lock = LockDatabase(args.positional[0], LockKind::Shared, system);
    ProgressLine progress = ProgressOf(streams, "exporting");
    const auto output = args.options.find("output");
    if (output != args.options.end()) {
        const LevelCounts counts =
            ExportDatabaseToFile(args.positional[0], exportFormat, output->second, progress.Report(), system);
        progress.Clear();
        streams.err << "exported " << CountsText(counts) << " to " << output->second << '\n';
        return ExitOk;
    }
    const LevelCounts counts = ExportDatabase(args.positional[0], exportFormat, streams.out, progress.Report(), system);
    // Written text may still sit in the stream's buffer, so a full disk can show only at the
    // flush. Testing the stream after it keeps the summary below from announcing an export that
    // did not arrive.
    streams.out.flush();
    if (!streams.out) {
        throw ToolError(std::string("cannot write the export to standard output: ") + std::strerror(errno));
    }
    progress.Clear();
    streams.err << "exported " << CountsText(counts) << " to standard output\n";
    return ExitOk;
}

// Returns ExitOk even when links were skipped; the "skipped" lines and the closing count tell what
// was not followed. The source is only read, so a shared lock is enough.
int RunRepair(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    // OptionSpec has no way to mark an option as required, so the parser lets a missing -o pass
    // and the test is made here, before the lock.
    const auto output = args.options.find("output");
    if (output == args.options.end()) {
        throw ToolError("-o NEW is required: repair writes a new database and leaves PATH as it is");
    }
    const auto lock = LockDatabase(args.positional[0], LockKind::Shared, system);
    ProgressLine progress = ProgressOf(streams, "repairing");
    const RepairOutcome outcome = RepairDatabase(args.positional[0], output->second, progress.Report(), system);
    progress.Clear();
    for (const Problem& skipped : outcome.skipped) {
        streams.out << "skipped: " << skipped.file << ": slot " << skipped.slot << ": " << skipped.what << '\n';
    }
    streams.out << "repaired " << CountsText(outcome.salvaged) << " into " << output->second << "; "
                << outcome.skipped.size() << " damaged links not followed\n";
    return ExitOk;
}

int RunImport(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    ProgressLine progress = ProgressOf(streams, "importing");
    const LevelCounts counts = ImportTown(args.positional[0], args.positional[1], progress.Report(), system);
    progress.Clear();
    streams.out << "imported " << CountsText(counts) << " into " << args.positional[1] << '\n';
    return ExitOk;
}

// Both numbers are parsed before any work starts, so a bad value leaves nothing behind.
int RunGenerate(const CommandArgs& args, const ToolStreams& streams, FileSystem& system)
{
    const auto houses = args.options.find("houses");
    if (houses == args.options.end()) {
        throw ToolError("--houses N is required");
    }
    const auto seed = args.options.find("seed");
    // Both bounds are allowed: "0" and "2147483646" pass, "2147483647" is refused, and so is
    // "1e3", where the parse stops at the "e".
    const long count = ParseWholeNumber(houses->second, 0, INT32_MAX - 1, "--houses");
    const auto seedValue = static_cast<unsigned>(
        seed == args.options.end() ? 1 : ParseWholeNumber(seed->second, 0, UINT_MAX, "--seed"));
    ProgressLine progress = ProgressOf(streams, "generating");
    const LevelCounts counts = GenerateTown(args.positional[0], count, seedValue, progress.Report(), system);
    progress.Clear();
    streams.out << "generated " << CountsText(counts) << " into " << args.positional[0] << '\n';
    return ExitOk;
}

// Built on the first call and kept until the program ends, so RunTool can hold a pointer to an
// entry. WriteOverview lists the commands in this order. An option whose short name is 0 has only
// its long form. A new entry is enough for the lookup, the parsing and both help texts.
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
         {}, 1, false, RunCheck},
        {"reclaim", "reclaim PATH", R"(When check finds no problem other than lost slots, puts every lost slot on its file's
free chain, in ascending slot order, and prints how many per file, then the total. Otherwise
prints the problems, changes nothing and exits with status 1.
Refuses, changing nothing (exit status 2), when another district file in PATH's folder has
the same three siblings (town.bak.db beside town.db shares town.wec, town.ulc and
town.kvr): a slot lost to one of them may be a live record of the other. Move the other
district file into a folder of its own first.
)",
         {}, 1, false, RunReclaim},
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
Ends with one line on standard error that counts the entries exported; standard output
holds the export alone.
)",
         {{"format", 0}, {"output", 'o'}}, 1, false, RunExport},
        {"repair", "repair PATH -o NEW", R"(Makes a new database NEW from every entry of PATH that can be reached from the district
chain without crossing damage: a link onto a reserved record, outside its file, negative,
or onto a record met already (a loop, two chains joined) ends its chain there, and what lies
behind it is left out. Each record is carried once, every chain comes out sorted, equal
names in the order they were met. PATH is only read. Prints one line per link not followed
("skipped: file: slot N: what"), then the entries carried over. Run check on NEW, then use
NEW in place of PATH.
  -o NEW, --output NEW: the new database (its four files must not exist).
)",
         {{"output", 'o'}}, 1, false, RunRepair},
        {"import", "import FILE PATH", R"(Creates a new database at PATH and stores the entries of FILE, json or csv as export
writes them (json when FILE starts with "{", after a UTF-8 byte-order mark and blanks):
every chain comes out sorted as the program sorts it, and equal names keep their order,
exactly as adding the entries one by one in the program would leave them. In csv,
consecutive rows with the same district name and info belong to one district, and so on
down the levels.
A text that is not valid UTF-8 (overlong forms and encoded surrogates included), that
Windows-1251 cannot hold, or that is longer than its field (30 characters for names, 254
for the others) stops the import before anything is written, naming the line or the JSON
path. Ends with one line that counts the entries imported.
)",
         {}, 2, true, RunImport},
        {"generate", "generate PATH --houses N [--seed S]", R"(Creates a new database at PATH holding a synthetic town of N houses: Russian district,
office and street names, house numbers like 12, 12а, 12/2, with kinds, years, flats and
floors; tens of offices per district, tens of streets per office, tens of houses per
street. The same seed (default 1) gives the same town. Ends with one line that counts the
entries made.
)",
         {{"houses", 0}, {"seed", 0}}, 1, true, RunGenerate},
        {"report", "report PATH [--by district|office|kind|decade] [--format text|csv|json|html] [-o FILE]",
         kReportHelp, {{"by", 0}, {"format", 0}, {"output", 'o'}}, 1, false, RunReport},
    };
    return commands;
}

// makesDatabase picks the note about PATH: import and generate say that it must not exist yet, the
// other commands that it must.
void WriteHelp(const Command& command, std::ostream& out)
{
    out << "Usage: housing-tool " << command.usage << "\n\n"
        << command.description << kNamingNote << (command.makesDatabase ? kNewDatabaseNote : kDatabaseNote)
        << kOutputNote << kExitNote;
}

void WriteOverview(std::ostream& out)
{
    out << "Usage: housing-tool COMMAND ARGS...\n\nCommands:\n";
    for (const Command& command : Commands()) {
        out << "  " << command.usage << '\n';
    }
    // No line break is written here, because the one that opens kExitNote ends this line.
    out << "\n\"housing-tool COMMAND --help\" describes a command." << kExitNote;
}

} // namespace

// Parsing, the runner and the final flush share one try block, so a ToolError from any of them
// ends as one line naming the command, with status ExitUnusable.
int RunTool(const std::vector<std::string>& args, const ToolStreams& streams, FileSystem& system)
{
    // The test for no arguments comes first because args[0] does not exist then. A bare call
    // counts as a mistake and gets the overview on the error stream with status 2; a request for
    // help gets it on standard output with status 0.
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
        // Help is answered before the positional words are counted, so "check --help" works
        // without a PATH. An unknown option beside it still fails, in the parse above.
        if (parsed.help) {
            WriteHelp(*command, streams.out);
            return ExitOk;
        }
        if (parsed.positional.size() != command->positionals) {
            throw ToolError("expected: housing-tool " + std::string(command->usage));
        }
        // There is a last word, as the count was just checked and each table entry asks for at
        // least one. For "import town.csv new.db" it is new.db, the database and not the text
        // file.
        const std::string& database = parsed.positional.back();
        int status = ExitOk;
        // An IoError gets a try block of its own because its message needs the database path and
        // the kind of command. What is thrown from that handler passes on to the handlers of the
        // outer block.
        try {
            status = command->run(parsed, streams, system);
        } catch (const IoError& error) {
            throw FileFailure(command->makesDatabase ? "write" : "read", database, error);
        }
        // A report that did not reach its reader is a failure, whatever the command did.
        streams.out.flush();
        if (!streams.out) {
            throw ToolError(std::string("cannot write the report to standard output: ") + std::strerror(errno));
        }
        return status;
    } catch (const DatabaseBusy& error) {
        // This handler stands ahead of the general one, which returns ExitUnusable, so that a
        // caller can tell a database worth trying again from unusable input.
        streams.err << "housing-tool " << command->name << ": " << error.what() << '\n';
        return ExitBusy;
    } catch (const std::exception& error) {
        streams.err << "housing-tool " << command->name << ": " << error.what() << '\n';
        return ExitUnusable;
    }
}
