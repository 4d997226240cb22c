/*
 * Runs the database check on the sample town, then exports it as JSON and compares the result with
 * the JSON source, ignoring only layout.
 */
#include "tools/check.h"
#include "tools/export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// The sample town that the program starts with must be a sound database that holds exactly
// what its JSON source says.
TEST(SampleTown, IsCleanAndHoldsItsSource)
{
    const std::string dir = HR_SAMPLE_DATA;
    const CheckReport report = CheckDatabase(dir + "/town.db");
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(report.Summary(), "districts=3 offices=5 streets=8 houses=14 free=0 lost=0 problems=0");

    std::ostringstream exported;
    ExportDatabase(dir + "/town.db", ExportFormat::Json, exported);
    std::ifstream source(dir + "/town.json");
    std::stringstream expected;
    expected << source.rdbuf();
    // Drops spaces and line feeds outside strings, so { "a b": 1 } becomes {"a b":1}. The order of
    // fields still has to match.
    auto compact = [](std::string text) {
        std::string out;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // A quote after a backslash belongs to the text and does not end the string.
            if (c == '"' && (i == 0 || text[i - 1] != '\\')) {
                inString = !inString;
            }
            if (inString || (c != ' ' && c != '\n')) {
                out += c;
            }
        }
        return out;
    };
    EXPECT_EQ(compact(exported.str()), compact(expected.str()));
}
