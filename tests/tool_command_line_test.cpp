/*
 * Calls the housing tool with argument lists and compares the exit status and the printed text
 * with what is expected. The first test runs a table of calls in order over one temporary folder,
 * so the calls share a sound database and one whose house file is damaged. The others look at the
 * help of the subcommands and at an export sent to a file, which must match the printed one and
 * come back unchanged through an import.
 */
#include "tests/tool_run.h"
#include "tools/command_line.h"
#include "tools/generate.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>


namespace {

struct Line {
    std::vector<std::string> args;
    int status;
    // Only a part of what the call prints, so a row can give the telling words and leave out the
    // changing paths.
    const char* shows;
};

TEST(ToolCommandLine, ExitStatusAndMessageOfEachKindOfCall)
{
    TempDir dir;
    const std::string town = dir.File("town.db");
    GenerateTown(town, 50, 1);
    const std::string broken = dir.File("broken.db");
    GenerateTown(broken, 50, 1);
    // One byte after the last whole record makes the file's length no multiple of the record size:
    // check counts that as a problem and reclaim declines to change anything.
    auto houses = ReadBytes(dir.File("broken.kvr"));
    houses.push_back(0);
    WriteBytes(dir.File("broken.kvr"), houses);
    // An export beside the database, given to check by mistake: its siblings are the town's.
    const std::string exported = "{\"districts\":[" + std::string(1200, ' ') + "]}\n";
    WriteBytes(dir.File("town.json"), std::vector<std::uint8_t>(exported.begin(), exported.end()));
    // The rows for gen.db rely on a refused call creating nothing: each must be told about its
    // option, not that the file already exists.
    const std::vector<Line> lines = {
        {{}, ExitUnusable, "Usage: housing-tool COMMAND"},
        {{"--help"}, ExitOk, "housing-tool COMMAND --help"},
        {{"fix", town}, ExitUnusable, "unknown command \"fix\""},
        {{"check", town}, ExitOk, "districts=1 offices=1 streets=2 houses=50 free=0 lost=0 problems=0\n"},
        {{"check", broken}, ExitProblems, "partial record of 1 byte at"},
        {{"check", dir.File("town.json")}, ExitProblems, "town.json: slot 0: this is not the district file of a database"},
        {{"check", dir.File("none.db")}, ExitUnusable, "does not exist"},
        {{"check"}, ExitUnusable, "expected: housing-tool check PATH"},
        {{"check", town, "--deep"}, ExitUnusable, "unknown option --deep"},
        {{"reclaim", town}, ExitOk, "houses: 0 slots reclaimed"},
        {{"reclaim", broken}, ExitProblems, "nothing was changed"},
        {{"export", town, "--format", "xml"}, ExitUnusable, "--format must be csv or json"},
        {{"export", town, "--format=json"}, ExitOk, "{\"districts\":[{\"name\":"},
        {{"export", town, "-o"}, ExitUnusable, "option -o needs a value"},
        {{"import", dir.File("none.json"), dir.File("new.db")}, ExitUnusable, "cannot read"},
        {{"import", dir.File("town.kvr"), town}, ExitUnusable, "already exists"},
        {{"generate", dir.File("gen.db")}, ExitUnusable, "--houses N is required"},
        {{"generate", dir.File("gen.db"), "--houses", "12x"}, ExitUnusable, "--houses must be a whole number"},
        {{"generate", dir.File("gen.db"), "--houses", "10", "--seed", "-1"}, ExitUnusable, "--seed must be"},
        {{"generate", town, "--houses", "10"}, ExitUnusable, "already exists"},
    };
    for (const Line& line : lines) {
        // An empty list has no args[0] to read, so it gets a label of its own; the others show as,
        // for example, "check 2".
        SCOPED_TRACE(line.args.empty() ? "(no arguments)" : line.args[0] + " " + std::to_string(line.args.size()));
        const ToolOutcome outcome = RunHousingTool(line.args);
        EXPECT_EQ(outcome.status, line.status);
        // The two streams are searched as one text, so a row does not fix which of them carries
        // the message.
        EXPECT_NE((outcome.out + outcome.err).find(line.shows), std::string::npos) << outcome.out << outcome.err;
    }
}

TEST(ToolCommandLine, EverySubcommandHasHelp)
{
    for (const char* command : {"check", "reclaim", "export", "import", "generate"}) {
        SCOPED_TRACE(command);
        const ToolOutcome outcome = RunHousingTool({command, "--help"});
        EXPECT_EQ(outcome.status, ExitOk);
        // A backward search from position 0 can match only at the very start, so the help has to
        // open with its usage line.
        EXPECT_EQ(outcome.out.rfind(std::string("Usage: housing-tool ") + command, 0), 0u);
        EXPECT_NE(outcome.out.find("not a database"), std::string::npos);
        EXPECT_TRUE(outcome.err.empty());
    }
}

TEST(ToolCommandLine, ExportWritesTheFileNamedByOutput)
{
    TempDir dir;
    GenerateTown(dir.File("town.db"), 30, 2);
    // Neither call gives a format, so both use the default one and their results can be compared
    // byte for byte, line ends included.
    const ToolOutcome toFile = RunHousingTool({"export", dir.File("town.db"), "-o", dir.File("town.csv")});
    const ToolOutcome toOut = RunHousingTool({"export", dir.File("town.db")});
    EXPECT_EQ(toFile.status, ExitOk);
    EXPECT_TRUE(toFile.out.empty());
    const auto written = ReadBytes(dir.File("town.csv"));
    EXPECT_EQ(std::string(written.begin(), written.end()), toOut.out);
    EXPECT_EQ(RunHousingTool({"import", dir.File("town.csv"), dir.File("copy.db")}).status, ExitOk);
    EXPECT_EQ(RunHousingTool({"export", dir.File("copy.db")}).out, toOut.out);
}

} // namespace
