/*
 * Checks what the tool's commands report when they finish: the failure when standard output cannot
 * be written, the summary of an import, and the wording of counts after a reclaim. The first test
 * calls RunTool with streams of its own, while the others go through RunHousingTool and read the
 * collected text. Each test builds its databases in a temporary folder, and the import test also
 * exports what it made to show that the line ends of the input left no trace.
 */
#include "store/slots.h"
#include "tests/store_fixture.h"
#include "tests/tool_run.h"
#include "tools/command_line.h"
#include "tools/generate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The braces pick the vector's range constructor, since string iterators are not byte values; each
// char becomes one byte.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A report written to standard output on a full disk: the command says so and exits 2, as
// export does, instead of reporting success to a script that got nothing.
TEST(ToolExits, AReportThatCannotBeWrittenIsAFailure)
{
    const TempDir dir;
    GenerateTown(dir.File("town.db"), 30, 1);
    // One valid district row lets the import succeed up to its report, so that the report is what
    // fails.
    WriteBytes(dir.File("in.csv"),
               Bytes("level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,"
                     "floors\r\ndistrict,A,,,,,,,,,,\r\n"));
    // The import and generate rows name databases of their own, because both commands refuse a
    // path that exists.
    const std::vector<std::vector<std::string>> commands = {
        {"check", dir.File("town.db")},
        {"reclaim", dir.File("town.db")},
        {"import", dir.File("in.csv"), dir.File("imported.db")},
        {"generate", dir.File("generated.db"), "--houses", "5"},
        {"export", dir.File("town.db")},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        // On Linux this device opens normally and fails writes with "no space left", hence the
        // check that it opened. A new stream for each command keeps one command's error state from
        // reaching the next.
        std::ofstream full("/dev/full");
        ASSERT_TRUE(full.is_open());
        std::ostringstream err;
        EXPECT_EQ(RunTool(args, ToolStreams{full, err, false}), ExitUnusable);
        EXPECT_TRUE(Holds(err.str(), "standard output: No space left on device")) << err.str();
    }
}

// What a clerk's spreadsheet writes (CR LF, a byte-order mark, no end after the last line) is
// imported as the same town as the plain form.
TEST(ToolExits, ImportTakesEveryLineEndOfACsvFile)
{
    const std::string header =
        "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors";
    // Both house rows name the same district, office and street, so they add two houses to one
    // street; the last row adds a second district with nothing in it.
    const std::vector<std::string> rows = {header, "house,А,,Жэк 1,,Лесная,,1,кирпичный,1960,12,5",
                                           "house,А,,Жэк 1,,Лесная,,3,,,,", "district,Б,,,,,,,,,,"};
    // Puts the line end between rows and, if lastEnds is set, after the last one too: four rows
    // get four ends or three.
    const auto join = [&](const std::string& end, bool lastEnds) {
        std::string text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text += rows[i] + (i + 1 < rows.size() || lastEnds ? end : "");
        }
        return text;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"LF", join("\n", true)},
        {"CR LF", join("\r\n", true)},
        {"CR LF, the last line without an end", join("\r\n", false)},
        {"LF, the last line without an end", join("\n", false)},
        {"CR LF after a byte-order mark", "\xEF\xBB\xBF" + join("\r\n", true)},
    };
    const TempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [name, text] = cases[i];
        SCOPED_TRACE(name);
        // The index gives each case its own input and database, so an import never meets the
        // database of the case before.
        const std::string stem = dir.File("town" + std::to_string(i));
        WriteBytes(stem + ".csv", Bytes(text));
        const ToolOutcome imported = RunHousingTool({"import", stem + ".csv", stem + ".db"});
        ASSERT_EQ(imported.status, ExitOk) << imported.err;
        EXPECT_EQ(imported.out, "imported 2 districts, 1 office, 1 street, 2 houses into " + stem + ".db\n");
        const ToolOutcome exported = RunHousingTool({"export", stem + ".db"});
        // The expected text is the same for all the cases: export writes CR LF after each row, the
        // last included, and no byte-order mark.
        EXPECT_EQ(exported.out, join("\r\n", true));
    }
}

// A count and its noun agree in number, in every summary line.
TEST(ToolExits, CountsAgreeInNumber)
{
    struct Case {
        int lost;
        std::string says;
    };
    const std::vector<Case> cases = {
        {1, "houses: 1 slot reclaimed\nreclaimed 1 lost slot in "},
        {2, "houses: 2 slots reclaimed\nreclaimed 2 lost slots in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        // A new folder for each case, since the town is built under the same name, town.db.
        const TempDir dir;
        MakeTownWithLostHouses(dir, RealFileSystem(), {"1"}, c.lost);
        const ToolOutcome outcome = RunHousingTool({"reclaim", dir.File("town.db")});
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        // Zero takes the plural, like two.
        EXPECT_TRUE(Holds(outcome.out, "districts: 0 slots reclaimed\n")) << outcome.out;
        EXPECT_TRUE(Holds(outcome.out, c.says)) << outcome.out;
    }
}

} // namespace
