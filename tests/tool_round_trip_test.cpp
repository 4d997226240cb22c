/*
 * Imports small towns from JSON or CSV text, exports them and compares the result with the
 * expected text. The builder functions compose JSON from the inside out, houses into streets,
 * offices and districts, in the very form export prints, so one string can serve as both input and
 * expected output. Other tests feed input or targets that must be refused and then look at the
 * files on disk to see that none was created or changed.
 */
#include "tools/export.h"
#include "tools/import.h"
#include "tests/store_fixture.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The json form as export writes it, built from UTF-8 parts.
std::string Quote(const std::string& text)
{
    // Escapes only the quote and the two line-break characters. A backslash or another control
    // character would go through raw and make the JSON invalid, so the test texts must do without
    // them.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += "\\\"";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The comma is decided by whether anything was joined yet, which works because the items are JSON
// objects and so never empty strings.
std::string Join(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items) {
        joined += (joined.empty() ? "" : ",") + item;
    }
    return joined;
}

// The argument list is the key of the children's array. An entry without children still gets the
// array: District("А", "") gives {"name":"А","info":"","offices":[]}.
std::string Branch(const std::string& name, const std::string& info, const char* list,
                   const std::vector<std::string>& children = {})
{
    return "{\"name\":" + Quote(name) + ",\"info\":" + Quote(info) + ",\"" + list + "\":[" + Join(children) + "]}";
}

std::string District(const std::string& name, const std::string& info, const std::vector<std::string>& offices = {})
{
    return Branch(name, info, "offices", offices);
}
std::string Office(const std::string& name, const std::string& info, const std::vector<std::string>& streets = {})
{
    return Branch(name, info, "streets", streets);
}
std::string Street(const std::string& name, const std::string& info, const std::vector<std::string>& houses = {})
{
    return Branch(name, info, "houses", houses);
}
std::string House(const std::string& number, const std::string& kind = "", const std::string& year = "",
                  const std::string& flats = "", const std::string& floors = "")
{
    return "{\"number\":" + Quote(number) + ",\"kind\":" + Quote(kind) + ",\"year\":" + Quote(year) +
           ",\"flats\":" + Quote(flats) + ",\"floors\":" + Quote(floors) + "}";
}
// The newline at the end counts, since exports are compared with this text byte for byte.
std::string TownJson(const std::vector<std::string>& districts) { return "{\"districts\":[" + Join(districts) + "]}\n"; }

// Counts copies, not bytes: a Cyrillic letter takes two bytes here in UTF-8 but one in the store's
// Windows-1251, where the field limits apply.
std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// Sorted as the store sorts Windows-1251 bytes: empty first, Ё (A8) and ё (B8) before А to я;
// equal names with their children, and every field at its full capacity.
std::string TrickyTown()
{
    // 2 + 28 = 30 letters, the longest name that fits; the refused case in long.json has 31.
    const std::string fullName = "ёЁ" + Repeat("Ж", 28);
    // 250 + 4 = 254 letters, the longest text that fits; long.csv is refused with 255.
    const std::string fullText = Repeat("ё", 250) + "Ёжик";
    // The entries must already stand in the store's order, because import sorts the chains and the
    // JSON test expects its input back unchanged. Houses 10, 2, 9 are in order as text. The three
    // districts named Центральный have to keep the order given here.
    return TownJson({
        District("", ""),
        District("Ёлкинский", fullText,
                 {Office("", "", {Street("", "")}),
                  Office("ЖЭК №1", "100", {Street("улица Мира", "800", {House("12"), House("12")})})}),
        District(fullName, "3",
                 {Office(fullName, fullText,
                         {Street(fullName, fullText,
                                 {House("12а", "кирпичный,\r\n\"сталинка\"", "1954", "48", "5"),
                                  House(Repeat("9", 254), fullText, fullText, fullText, fullText)})})}),
        District("Центральный", "4", {Office("ЖЭК №2", "")}),
        District("Центральный", "7",
                 {Office("ЖЭК №1", "a", {Street("проспект Мира", "", {House("10"), House("2"), House("9")})}),
                  Office("ЖЭК №1", "b", {Street("проспект Мира", "1", {House("1")})})}),
        District("Центральный", "7", {Office("ЖЭК №3", "")}),
    });
}

std::string Export(const std::string& path, ExportFormat format)
{
    std::ostringstream out;
    ExportDatabase(path, format, out);
    return out.str();
}

class ToolRoundTrip : public ::testing::Test {
protected:
    // ImportTown is given no format argument, so keep the extension in the name in step with the
    // text.
    std::string Input(const std::string& name, const std::string& text)
    {
        const std::string path = dir.File(name);
        WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }

    TempDir dir;
};

TEST_F(ToolRoundTrip, JsonExportOfAnImportedTownGivesBackTheInput)
{
    const std::string json = TrickyTown();
    ImportTown(Input("town.json", json), dir.File("town.db"));
    EXPECT_EQ(Export(dir.File("town.db"), ExportFormat::Json), json);
}

// The comparison is between two CSV texts. The last two districts Центральный share both name and
// info, so their rows carry the same district columns and the CSV does not show where one ends and
// the next begins.
TEST_F(ToolRoundTrip, CsvExportImportsBackToTheSameTown)
{
    ImportTown(Input("town.json", TrickyTown()), dir.File("town.db"));
    const std::string csv = Export(dir.File("town.db"), ExportFormat::Csv);
    ImportTown(Input("town.csv", csv), dir.File("again.db"));
    EXPECT_EQ(Export(dir.File("again.db"), ExportFormat::Csv), csv);
}

TEST_F(ToolRoundTrip, CsvHasOneRowPerLeafInWalkOrder)
{
    // Б is given first but А comes out first, as the export walks the sorted chains. Entries with
    // children get no row of their own; their names and infos are repeated in the columns of the
    // leaf below them. The office name holds a comma and quotes, so it is quoted as a whole with
    // the inner quotes doubled.
    ImportTown(Input("town.json", TownJson({District("Б", "1", {Office("О", "", {Street("С", "", {House("1", "к")})})}),
                                            District("А", "2", {Office("Жэк, \"1\"", "")})})),
               dir.File("town.db"));
    EXPECT_EQ(Export(dir.File("town.db"), ExportFormat::Csv),
              "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors\r\n"
              "office,А,2,\"Жэк, \"\"1\"\"\",,,,,,,,\r\n"
              "house,Б,1,О,,С,,1,к,,,\r\n");
}

TEST_F(ToolRoundTrip, ImportSortsEveryChainAsTheProgramDoesKeepingEqualNamesInOrder)
{
    // House numbers compare as text, so 9, 10, 2 become 10, 2, 9. The two districts Б differ only
    // in info and children, which shows that the first one given stays first.
    ImportTown(Input("town.json", TownJson({District("Б", "first"), District("А", ""), District("Б", "second", {
        Office("О", "", {Street("С", "", {House("9"), House("10"), House("2")})})})})),
               dir.File("town.db"));
    EXPECT_EQ(Export(dir.File("town.db"), ExportFormat::Json),
              TownJson({District("А", ""), District("Б", "first"),
                        District("Б", "second", {Office("О", "", {Street("С", "", {House("10"), House("2"), House("9")})})})}));
}

struct BadInput {
    const char* file;
    std::string text;
    // A piece the error message must contain, so that the user can find the spot: a JSON path, a
    // line, a column or the offending key.
    const char* named;
};

TEST_F(ToolRoundTrip, InputThatCannotBeStoredAsGivenStopsBeforeAnythingIsWritten)
{
    const std::string header =
        "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors\r\n";
    const std::vector<BadInput> cases = {
        {"long.json", TownJson({District("А", ""), District(Repeat("Я", 31), "")}), "districts[1].name"},
        {"foreign.json",
         TownJson({District("А", "", {Office("О", "", {Street("С", "", {House("1", "Straße")})})})}),
         "districts[0].offices[0].streets[0].houses[0].kind"},
        {"syntax.json", "{\"districts\":[\n{\"name\":\"А\"},\n{\"name\" \"Б\"}]}", "line 3"},
        {"unknown.json", "{\"districts\":[{\"nmae\":\"А\"}]}", "unknown key \"nmae\""},
        {"number.json", "{\"districts\":[{\"name\":12}]}", "districts[0].name: expected a string"},
        {"long.csv", header + "district,А,,,,,,,,,,\r\ndistrict,Б," + Repeat("ё", 255) + ",,,,,,,,,\r\n",
         "line 3, column district_info"},
        {"short.csv", header + "district,А,\r\n", "line 2: 3 fields"},
        {"header.csv", "level,district\r\n", "line 1"},
        {"level.csv", header + "flat,А,,,,,,,,,,\r\n", "line 2: level \"flat\""},
        {"below.csv", header + "office,А,,О,,С,,,,,,\r\n", "line 2: column street must be empty"},
        {"quote.csv", header + "district,\"А,,,,,,,,,,\r\n", "line 2: a quoted csv field is not closed"},
    };
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(bad.file);
        // Every case uses the same database path, so a file left behind by one would also disturb
        // the cases after it.
        const std::string database = dir.File("town.db");
        try {
            ImportTown(Input(bad.file, bad.text), database);
            ADD_FAILURE() << "imported";
        } catch (const ToolError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.named), std::string::npos) << error.what();
        }
        for (const char* name : {"town.db", "town.wec", "town.ulc", "town.kvr"}) {
            EXPECT_FALSE(FileExists(dir.File(name))) << name;
        }
    }
}

TEST_F(ToolRoundTrip, ImportRefusesWhenAFileOfTheNewDatabaseExists)
{
    // One existing sibling is enough for a refusal, even though town.db itself is absent. Its
    // three bytes must survive and town.db must not appear.
    WriteBytes(dir.File("town.ulc"), {1, 2, 3});
    EXPECT_THROW(ImportTown(Input("town.json", TownJson({District("А", "")})), dir.File("town.db")), ToolError);
    EXPECT_FALSE(FileExists(dir.File("town.db")));
    EXPECT_EQ(ReadBytes(dir.File("town.ulc")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(ToolRoundTrip, ExportToAFileReplacesItOnlyWhenComplete)
{
    ImportTown(Input("town.json", TownJson({District("А", "")})), dir.File("town.db"));
    WriteBytes(dir.File("out.json"), {'o', 'l', 'd'});
    auto houses = ReadBytes(dir.File("town.kvr"));
    // The source does not exist, so the export fails and the old target has to keep its content.
    EXPECT_THROW(ExportDatabaseToFile(dir.File("nothing.db"), ExportFormat::Json, dir.File("out.json")), ToolError);
    EXPECT_EQ(ReadBytes(dir.File("out.json")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // The target here is one of the exported database's own files; replacing it would destroy the
    // houses being read.
    EXPECT_THROW(ExportDatabaseToFile(dir.File("town.db"), ExportFormat::Json, dir.File("town.kvr")), ToolError);
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")), houses);
    ExportDatabaseToFile(dir.File("town.db"), ExportFormat::Json, dir.File("out.json"));
    const std::string expected = TownJson({District("А", "")});
    EXPECT_EQ(ReadBytes(dir.File("out.json")), std::vector<std::uint8_t>(expected.begin(), expected.end()));
    // Nothing under the .partial name may stay beside a finished export.
    EXPECT_FALSE(FileExists(dir.File("out.json.partial")));
}

} // namespace
