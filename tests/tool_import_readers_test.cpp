/*
 * Tests the csv and json readers behind the import. The csv reader is first run alone, on the
 * fields, line numbers and errors it gives for awkward quotes and line ends. The remaining tests
 * share a fixture that imports a text into a new database and returns either that database's json
 * export or the error, so one string comparison covers reading, storing and writing. They cover
 * escapes, byte-order marks, repeated keys, the order of errors, nesting depth, length limits and
 * inputs cut short at each byte.
 */
#include "tests/store_fixture.h"
#include "tools/csv.h"
#include "tools/export.h"
#include "tools/import.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::string kHeader =
    "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors\r\n";

// Counts repeats of the text, not bytes: 31 times "Я" is 31 characters but 62 bytes in UTF-8.
std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// Every record of a csv text, each field copied out while it is valid.
std::vector<std::vector<std::string>> Records(const std::string& text, std::vector<long>& lines)
{
    CsvReader reader(text);
    // The reader refills this one vector of views for each record, so the strings have to be
    // copied before the next call.
    std::vector<std::string_view> fields;
    std::vector<std::vector<std::string>> records;
    long line = 0;
    while (reader.Next(fields, line)) {
        records.emplace_back(fields.begin(), fields.end());
        // Kept in step with records: entry i is the line given for record i. If the reader throws,
        // the records are lost but the caller keeps the lines added so far.
        lines.push_back(line);
    }
    return records;
}

struct CsvCase {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> records;
    std::vector<long> lines;
};

TEST(ToolCsvReader, ReadsFieldsWhereverQuotesAndLineEndsFall)
{
    const std::vector<CsvCase> cases = {
        {"CR LF, LF and blank lines", "a,b\r\nc,d\n\r\n\ne,f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}, {1, 2, 5}},
        {"a CR alone is text", "a\rb,\r\r\n", {{"a\rb", "\r"}}, {1}},
        {"empty fields", ",,\r\n\"\",x,", {{"", "", ""}, {"", "x", ""}}, {1, 2}},
        {"doubled quotes at each place", "\"\"\"a\",\"b\"\"c\",\"d\"\"\",\"\"\"\"",
         {{"\"a", "b\"c", "d\"", "\""}}, {1}},
        {"a doubled-quote field among plain ones keeps each its own text", "\"x\"\"\",y,\"\"\"z\"\r\n1,\"2\"\"\"",
         {{"x\"", "y", "\"z"}, {"1", "2\""}}, {1, 2}},
        {"quoted commas and line ends count the lines", "\"a,\r\nb\nc\",d\r\ne\r\n", {{"a,\r\nb\nc", "d"}, {"e"}}, {1, 4}},
        {"no line end after the last record", "a,\"b\"", {{"a", "b"}}, {1}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts empty for each case, because Records only appends to it.
        std::vector<long> lines;
        EXPECT_EQ(Records(c.text, lines), c.records);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ToolCsvReader, RefusesStrayAndOpenQuotesNamingTheLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\n\"x\"y", "line 2: a quote out of place"},
        {"ab\"c", "line 1: a quote out of place"},
        {"\"a\nb\"\r,c", "line 2: a quote out of place"},
        {"a\r\n\"b\nc", "line 2: a quoted csv field is not closed"},
        {"\"a\"\"", "line 1: a quoted csv field is not closed"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        std::vector<long> lines;
        try {
            Records(text, lines);
            // Reached only when the text was read without an error.
            ADD_FAILURE() << "read";
        } catch (const ToolError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Imports a text and gives the json export of the new database, or the error.
class ToolImportReaders : public ::testing::Test {
protected:
    // Neither file name tells the form, so the import has to recognise json or csv from the text
    // itself. The "error: " put before a message keeps it apart from an export, which starts with
    // a brace.
    std::string Outcome(const std::string& text)
    {
        // The number rises with each call, so every import gets a path not yet taken; the first is
        // input-1.
        const std::string input = dir.File("input-" + std::to_string(++imports));
        const std::string database = dir.File("town-" + std::to_string(imports) + ".db");
        WriteBytes(input, std::vector<std::uint8_t>(text.begin(), text.end()));
        try {
            ImportTown(input, database);
        } catch (const ToolError& error) {
            // Runs for every refused text in these tests: a failed import must leave no database
            // under the name it was given.
            EXPECT_FALSE(FileExists(database));
            return std::string("error: ") + error.what();
        }
        std::ostringstream out;
        ExportDatabase(database, ExportFormat::Json, out);
        return out.str();
    }

    TempDir dir;
    // GoogleTest makes a new fixture object for each test, so the numbering starts again at 1 with
    // a new folder.
    int imports = 0;
};

// The name is passed as raw json with its own quotes, so a case can hold escapes or broken bytes
// that reach the reader untouched.
std::string OneDistrict(const std::string& nameJson) { return "{\"districts\":[{\"name\":" + nameJson + "}]}"; }
std::string Exported(const std::string& nameJson)
{
    // Export writes the empty info and offices members even though the input left them out, and
    // ends with a line feed.
    return "{\"districts\":[{\"name\":" + nameJson + ",\"info\":\"\",\"offices\":[]}]}\n";
}

TEST_F(ToolImportReaders, JsonEscapesStandForTheirCharacters)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("a\"b\\c\/d")", Exported(R"("a\"b\\c/d")")},
        {R"("\b\f\n\r\t")", Exported(R"("\u0008\u000c\n\r\t")")},
        {R"("\u0416\u0436\u00a0\u0041\u0000")", Exported("\"Жж\xC2\xA0" "A\\u0000\"")},
        {R"("\q\u004A")", Exported(R"("qJ")")},
        // An unknown escape stands for its byte, even one that does not begin a character.
        {"\"x\\\xA0y\"", Exported("\"x\xC2\xA0y\"")},
        {"\"\\\xD0\"", "\"\xC3\x90\" holds a character that Windows-1251 cannot hold"},
        {"\"\\\xD0\x9F\"", "not valid json: invalid UTF8 string"},
        {R"("\ud83d\ude00")", "\"😀\" holds a character that Windows-1251 cannot hold"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        const std::string outcome = Outcome(OneDistrict(input));
        EXPECT_NE(outcome.find(expected), std::string::npos) << outcome;
    }
}

// A byte-order mark opening a text without escapes is dropped, once; anywhere else it is a
// character Windows-1251 lacks. A key that loses one passes as known but names nothing.
TEST_F(ToolImportReaders, AByteOrderMarkInsideTheDocumentCountsAsItAlwaysHas)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {OneDistrict("\"" + mark + "А\""), Exported("\"А\"")},
        {OneDistrict("\"" + mark + "\""), Exported("\"\"")},
        {OneDistrict("\"" + mark + mark + "А\""), "holds a character that Windows-1251 cannot hold"},
        {OneDistrict("\"А" + mark + "\""), "holds a character that Windows-1251 cannot hold"},
        {OneDistrict("\"" + mark + "\\n\""), "holds a character that Windows-1251 cannot hold"},
        {OneDistrict("\"\\ufeffА\""), "holds a character that Windows-1251 cannot hold"},
        {"{\"districts\":[{\"" + mark + "name\":\"А\"}]}", Exported("\"\"")},
        {"{\"districts\":[{\"" + mark + "name\":\"А\",\"name\":\"Б\"}]}", Exported("\"Б\"")},
        {"{\"" + mark + "districts\":[{\"name\":\"А\"}]}", "{\"districts\":[]}\n"},
        {"{\"districts\":[{\"" + mark + "nmae\":\"А\"}]}", "districts[0]: unknown key \"nmae\""},
        {"{\"districts\":[{\"\\ufeffname\":\"А\"}]}", "districts[0]: unknown key \"" + mark + "name\""},
        {"{\"districts\":[{\"" + mark + mark + "name\":\"А\"}]}", "districts[0]: unknown key \"" + mark + "name\""},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        const std::string outcome = Outcome(input);
        EXPECT_NE(outcome.find(expected), std::string::npos) << outcome;
    }
}

TEST_F(ToolImportReaders, TheLastOfAKeyGivenTwiceCountsAtEveryLevel)
{
    // Each value that is later replaced would be refused if it counted: a number as a name, a name
    // of 31 characters, an object for streets. The last "districts" holds a string where an object
    // belongs, so it is the one that has to cause the error.
    const std::string town =
        "{\"districts\":[{\"name\":12,\"offices\":[{\"name\":\"" + Repeat("Я", 31) + "\"}],\"name\":\"Б\","
        "\"offices\":[{\"streets\":{},\"name\":\"О\",\"streets\":[{\"houses\":[{\"number\":\"1\",\"number\":\"2\"}]}]}]}],"
        "\"districts\":[\"ignored\"]}";
    // The path in the message is input-1 because this is the test's first import.
    EXPECT_EQ(Outcome(town), "error: \"" + dir.File("input-1") + "\", districts[0]: expected an object");
    // Cuts off the second "districts" and closes the object again, so the first list now counts.
    const std::string replaced = town.substr(0, town.rfind(",\"districts\"")) + "}";
    EXPECT_EQ(Outcome(replaced),
              "{\"districts\":[{\"name\":\"Б\",\"info\":\"\",\"offices\":[{\"name\":\"О\",\"info\":\"\",\"streets\":"
              "[{\"name\":\"\",\"info\":\"\",\"houses\":[{\"number\":\"2\",\"kind\":\"\",\"year\":\"\",\"flats\":\"\","
              "\"floors\":\"\"}]}]}]}]}\n");
    // A repeated unknown key is still refused as unknown.
    EXPECT_NE(Outcome("{\"districts\":[{\"nmae\":\"А\",\"nmae\":\"А\"}]}").find("districts[0]: unknown key \"nmae\""),
              std::string::npos);
}

TEST_F(ToolImportReaders, JsonLayoutAndMemberOrderDoNotChangeTheTown)
{
    const std::string compact = "{\"districts\":[{\"name\":\"А\",\"info\":\"1\",\"offices\":[{\"name\":\"О\"}]}]}";
    // Has a leading byte-order mark, mixed white space and line ends, and the offices before the
    // name they belong to.
    const std::string spread = "\xEF\xBB\xBF \r\n{ \"districts\" :\t[\n  { \"offices\" : [ { \"name\" : \"О\" } ] ,\r\n"
                               "    \"info\" : \"1\", \"name\": \"А\" }\n ]\n}\n\t";
    const std::string expected = Outcome(compact);
    // Makes sure the text compared against is a real export and not an error message.
    EXPECT_EQ(expected.rfind("{\"districts\":[{\"name\":\"А\"", 0), 0U) << expected;
    EXPECT_EQ(Outcome(spread), expected);
}

TEST_F(ToolImportReaders, ASyntaxErrorAnywhereIsToldBeforeWhatTheTextsHold)
{
    // One character over the limit of 30: an error in what the text holds, placed before the
    // syntax errors in the first six cases.
    const std::string longName = "{\"name\":\"" + Repeat("Я", 31) + "\"}";
    // In the first six cases the long name comes first, yet the later syntax error is the one
    // told, so no content error may be given until the whole text has parsed. The seventh closes
    // the text properly, and only then is the length reported. The rest are well-formed json with
    // a value of the wrong type, told by its path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"districts\":[" + longName + ",\n{\"name\":\"x\"}\n,]}", "line 3: not valid json: object is missing"},
        {"{\"districts\":[" + longName + "]}\n{}", "line 2: not valid json: garbage at the end"},
        {"{\"districts\":[" + longName + ",\n{\"name\":\"\xC1\x81\"}]}", "line 2: not valid json: invalid UTF8 string"},
        {"{\"districts\":[" + longName + ",\n{\"name\":1e999}]}", "line 2: not valid json: illegal number"},
        {"{\"districts\":[" + longName + ",\n{\"name\":\"\\u12\"}]}", "line 2: not valid json: invalid escape"},
        {"{\"districts\":[" + longName + "]", "line 1: not valid json: unterminated object"},
        {"{\"districts\":[" + longName + "]}", "districts[0].name: 31 characters, more than the 30"},
        {"{\"districts\":[{\"name\":null}]}", "districts[0].name: expected a string"},
        {"{\"districts\":[{\"name\":\"А\",\"offices\":{}}]}", "districts[0].offices: expected an array"},
        {"{\"districts\":true}", "(top).districts: expected an array"},
        {"{\"districts\":[{}, 1.5e3]}", "districts[1]: expected an object"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const std::string outcome = Outcome(text);
        EXPECT_NE(outcome.find(message), std::string::npos) << outcome;
    }
}

TEST_F(ToolImportReaders, NestingIsAllowedToTheEarlierDepthInAValueThatIsReplaced)
{
    // The outer object is one level, so depth 1024 is that object and 1023 arrays. The second
    // "districts" replaces the nested value, which would otherwise be refused for holding arrays
    // where districts belong.
    const auto nested = [](int depth) {
        return "{\"districts\":" + Repeat("[", depth - 1) + Repeat("]", depth - 1) + ",\"districts\":[]}";
    };
    EXPECT_EQ(Outcome(nested(1024)), "{\"districts\":[]}\n");
    EXPECT_NE(Outcome(nested(1025)).find("too deeply nested"), std::string::npos);
}

TEST_F(ToolImportReaders, TextsAreCutByCharactersNotBytesInBothForms)
{
    // Fills the same district, office, street and house as the json form below, so both readers
    // meet the same limits.
    const auto csv = [](const std::string& name, const std::string& number) {
        return kHeader + "house," + name + ",,О,,С,," + number + ",,,,\r\n";
    };
    const auto json = [](const std::string& name, const std::string& number) {
        return "{\"districts\":[{\"name\":\"" + name + "\",\"offices\":[{\"name\":\"О\",\"streets\":[{\"name\":\"С\","
               "\"houses\":[{\"number\":\"" + number + "\"}]}]}]}]}";
    };
    using Form = std::string (*)(const std::string&, const std::string&);
    // The two lambdas have different types; as they capture nothing, both convert to one function
    // pointer type and can share a list.
    for (const Form form : {Form(csv), Form(json)}) {
        // Both texts are exactly at their limits, 60 and 508 bytes in UTF-8, so a limit counted in
        // bytes would refuse them.
        const std::string whole = Outcome(form(Repeat("Ж", 30), Repeat("ё", 254)));
        EXPECT_NE(whole.find("\"name\":\"" + Repeat("Ж", 30) + "\""), std::string::npos) << whole;
        EXPECT_NE(whole.find("\"number\":\"" + Repeat("ё", 254) + "\""), std::string::npos) << whole;
        EXPECT_NE(Outcome(form(Repeat("Ж", 31), "1")).find("31 characters, more than the 30"), std::string::npos);
        EXPECT_NE(Outcome(form("Ж", Repeat("ё", 255))).find("255 characters, more than the 254"), std::string::npos);
    }
}

TEST_F(ToolImportReaders, EveryCutOfAnInputIsImportedOrRefusedCleanly)
{
    const std::string json = "\xEF\xBB\xBF{\"districts\":[{\"name\":\"А\\u0416\\\"\",\"offices\":[{\"name\":\"О\","
                             "\"streets\":[{\"houses\":[{\"number\":\"1\",\"year\":\"\\u0031\"}]}]}]}]}";
    const std::string csv = kHeader + "house,А,,О,,\"С,\"\"1\"\"\r\n\",,1,,,,\r\nstreet,А,,О,,Т,,,,,,";
    for (const std::string& text : {json, csv}) {
        // The whole text has to import first, so the cuts below start from valid input.
        EXPECT_EQ(Outcome(text).rfind("{\"districts\":[{\"name\":\"А", 0), 0U);
        // Runs from the empty text to the whole one. Either an import or a ToolError is accepted;
        // any other exception escapes Outcome and fails the test.
        for (std::size_t size = 0; size <= text.size(); ++size) {
            const std::string outcome = Outcome(text.substr(0, size));
            EXPECT_TRUE(outcome.starts_with("error: ") || outcome.starts_with("{\"districts\":")) << outcome;
        }
    }
}

} // namespace
