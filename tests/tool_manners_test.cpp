/*
 * Runs the command-line tool through RunTool with string streams and checks what a user sees: exit
 * status, progress, summary lines, error texts and help. A flag says whether the error stream
 * counts as a terminal, so both ways of reporting are tested without one. The fixture generates
 * one town of 40000 houses for the whole suite, while output goes into a folder made for each
 * test. Steps lists the long commands with their expected output, and two tests walk that list in
 * order, once without a terminal and once with.
 */
#include "store/chain.h"
#include "store/slots.h"
#include "tests/store_fixture.h"
#include "tools/command_line.h"
#include "tools/generate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunCommand(const std::vector<std::string>& args, bool terminal)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTool(args, ToolStreams{out, err, terminal});
    return Outcome{status, out.str(), err.str()};
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A town big enough that every long command reports progress along the way.
class ToolManners : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The size and seed equal those of the generate
    // step, so one set of counts fits every step.
    static void SetUpTestSuite()
    {
        town = new TempDir;
        GenerateTown(town->File("town.db"), 40000, 4);
    }
    static void TearDownTestSuite()
    {
        delete town;
        town = nullptr;
    }

    // Every long command in turn, on copies in `dir`, each with its summary line.
    struct Step {
        std::vector<std::string> args;
        const char* label;
        std::string summary;
        // Whether the summary goes to standard error, as it does for export, whose standard output
        // may carry the data itself.
        bool summaryOnError;
        // Whether the last percentage shown is 100: the writers know their total, the walks
        // only a bound (the records the files hold).
        bool reachesTheEnd;
    };
    // The order matters: the CSV export writes town.csv, import turns it into copy.db, and reclaim
    // works on that copy. Run out of order, the later steps would have no input.
    std::vector<Step> Steps() const
    {
        const std::string db = town->File("town.db");
        const std::string counts = "5 districts, 77 offices, 1517 streets, 40000 houses";
        return {
            {{"generate", dir.File("gen.db"), "--houses", "40000", "--seed", "4"}, "generating",
             "generated " + counts + " into " + dir.File("gen.db"), false, true},
            {{"check", db}, "checking", "districts=5 offices=77 streets=1517 houses=40000 free=0 lost=0 problems=0", false, false},
            {{"export", db, "-o", dir.File("town.csv")}, "exporting", "exported " + counts + " to " + dir.File("town.csv"),
             true, false},
            {{"export", db, "--format", "json"}, "exporting", "exported " + counts + " to standard output", true, false},
            {{"import", dir.File("town.csv"), dir.File("copy.db")}, "importing",
             "imported " + counts + " into " + dir.File("copy.db"), false, true},
            {{"reclaim", dir.File("copy.db")}, "reclaiming", "reclaimed 0 lost slots in " + dir.File("copy.db"), false,
             false},
        };
    }

    static TempDir* town;
    TempDir dir;
};

TempDir* ToolManners::town = nullptr;

TEST_F(ToolManners, NoProgressWhenStandardErrorIsNoTerminalAndOneSummaryLine)
{
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.args[0]);
        const Outcome outcome = RunCommand(step.args, false);
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        EXPECT_FALSE(Holds(outcome.err, "\r"));
        EXPECT_FALSE(Holds(outcome.err, "%"));
        if (step.summaryOnError) {
            EXPECT_EQ(outcome.err, step.summary + "\n");
        } else {
            EXPECT_TRUE(outcome.err.empty()) << outcome.err;
            EXPECT_TRUE(outcome.out.ends_with(step.summary + "\n")) << outcome.out;
        }
    }
}

TEST_F(ToolManners, ProgressOnATerminalRisesToTheEndAndIsWipedBeforeTheSummary)
{
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.args[0]);
        const Outcome outcome = RunCommand(step.args, true);
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        const std::string first = "\r" + std::string(step.label) + ": ";
        // With position 0, rfind matches only at the start, so nothing may be printed before the
        // first progress.
        ASSERT_EQ(outcome.err.rfind(first, 0), 0u) << outcome.err;
        EXPECT_EQ(Holds(outcome.err, first + "100%"), step.reachesTheEnd) << outcome.err;
        // Wiped: spaces over the last percentage, the cursor back at the start of the line.
        std::string wiped = outcome.err;
        if (step.summaryOnError) {
            ASSERT_TRUE(wiped.ends_with(step.summary + "\n")) << wiped;
            // Cuts off the summary and its newline, the extra 1, so that the text ends with the
            // wipe for both kinds of command.
            wiped.resize(wiped.size() - step.summary.size() - 1);
        }
        EXPECT_TRUE(wiped.ends_with("\r")) << wiped;
        const auto lastPercent = wiped.rfind('%');
        ASSERT_NE(lastPercent, std::string::npos);
        // Take a stream ending in "checking: 87%", a carriage return, 13 spaces and a carriage
        // return. The search starts behind the first return, passes the spaces and must stop at
        // the last character; anything else left on the line would stop it earlier.
        EXPECT_EQ(wiped.find_first_not_of(' ', lastPercent + 2), wiped.size() - 1) << wiped;
        EXPECT_EQ(wiped[lastPercent + 1], '\r');
    }
}

struct Failure {
    std::vector<std::string> args;
    std::string shows;
};

TEST_F(ToolManners, EveryErrorNamesThePathAndTheSystemsReason)
{
    const std::string db = town->File("town.db");
    const std::string none = dir.File("none");
    const std::string csv = "level,district,district_info,office,office_info,street,street_info,number,kind,year,"
                            "flats,floors\r\ndistrict,A,,,,,,,,,,\r\n";
    WriteBytes(dir.File("input.csv"), std::vector<std::uint8_t>(csv.begin(), csv.end()));
    std::filesystem::create_directory(dir.File("folder.db"));
    // The folder named none is never made, so opening or creating anything under it fails, and
    // town.json is a file no test writes. folder.db is a directory, so that export fails when it
    // comes to replace the target.
    const std::vector<Failure> failures = {
        {{"import", town->File("town.json"), dir.File("new.db")},
         "cannot read \"" + town->File("town.json") + "\": No such file or directory"},
        {{"import", dir.File("input.csv"), none + "/town.db"},
         "cannot create \"" + none + "/town.db\": No such file or directory"},
        {{"generate", none + "/town.db", "--houses", "10"},
         "cannot write \"" + none + "/town.db\": No such file or directory"},
        {{"export", db, "-o", none + "/out.csv"}, "cannot create \"" + none + "/out.csv\": No such file or directory"},
        {{"export", db, "-o", dir.File("folder.db")}, "cannot replace \"" + dir.File("folder.db") + "\": Is a directory"},
        {{"check", none + "/town.db"}, "\"" + none + "/town.db\""},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.args[0]);
        const Outcome outcome = RunCommand(failure.args, false);
        EXPECT_EQ(outcome.status, ExitUnusable);
        EXPECT_TRUE(Holds(outcome.err, failure.shows)) << outcome.err;
        // The message must speak of the path the user gave, not of a temporary name beside it.
        EXPECT_FALSE(Holds(outcome.err, ".partial")) << outcome.err;
        EXPECT_FALSE(Holds(outcome.err, "Invalid filename")) << outcome.err;
    }
    EXPECT_FALSE(FileExists(dir.File("folder.db.partial")));
}

TEST_F(ToolManners, AQuotedNameShowsItsControlBytesInsteadOfEndingTheMessage)
{
    // Two districts linked out of order, the first named "b", NUL, "x".
    FileSet files;
    CreateDatabase(files, dir);
    // The length is given because a string made from the literal alone would end at the NUL.
    const Slot bad = AddRecordUnder(files, Level::District, NoLink, MakeBranch(std::string("b\0x", 3)));
    const Slot next = AddRecordUnder(files, Level::District, NoLink, MakeBranch("a"));
    files.DistrictFile.Open(TBranchRecord::kSize);
    TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    // Relinks by hand: the root leads to the first record, that one to the second, which ends the
    // chain. So "a" comes after "b", against ascending order, whatever links the adding made.
    root.SetNext(bad);
    WriteRecordAt(files.DistrictFile, kRootSlot, root);
    TBranchRecord first = ReadRecordAt<TBranchRecord>(files.DistrictFile, bad);
    first.SetNext(next);
    WriteRecordAt(files.DistrictFile, bad, first);
    TBranchRecord second = ReadRecordAt<TBranchRecord>(files.DistrictFile, next);
    second.SetNext(NoLink);
    WriteRecordAt(files.DistrictFile, next, second);
    files.DistrictFile.Close();

    const Outcome outcome = RunCommand({"check", dir.File("town.db")}, false);
    EXPECT_EQ(outcome.status, ExitProblems);
    EXPECT_TRUE(Holds(outcome.out, "key \"a\" follows \"b\\0x\": the chain is not in ascending order\n")) << outcome.out;
    // A one-character string is built because a plain literal would end at its NUL and reach Holds
    // empty, and an empty part is found in any text.
    EXPECT_FALSE(Holds(outcome.out, std::string(1, '\0')));
}

TEST(ToolHelp, SaysWhetherPathMustExist)
{
    // These three work on a database that is there, the two below make one; each help text must
    // state its own rule and not the other.
    for (const char* command : {"check", "reclaim", "export"}) {
        SCOPED_TRACE(command);
        const Outcome outcome = RunCommand({command, "--help"}, false);
        EXPECT_TRUE(Holds(outcome.out, "PATH must be an existing database"));
        EXPECT_FALSE(Holds(outcome.out, "must not exist"));
    }
    for (const char* command : {"import", "generate"}) {
        SCOPED_TRACE(command);
        const Outcome outcome = RunCommand({command, "--help"}, false);
        EXPECT_TRUE(Holds(outcome.out, "PATH must not exist yet"));
        EXPECT_FALSE(Holds(outcome.out, "must be an existing database"));
    }
    EXPECT_TRUE(Holds(RunCommand({"reclaim", "--help"}, false).out, "town.bak.db beside town.db"));
    EXPECT_TRUE(Holds(RunCommand({"import", "--help"}, false).out, "byte-order mark"));
}

} // namespace
