/*
 * Checks how import treats the bytes of its input: a byte-order mark is skipped, while broken
 * UTF-8, surrogates and characters outside Windows-1251 are refused with a message saying where or
 * why. Each test writes its text unchanged to a new input file and imports it into town.db in a
 * temporary folder. Accepted text is judged by exporting the database as JSON, refused text by the
 * ToolError message.
 */
#include "tests/store_fixture.h"
#include "tools/export.h"
#include "tools/import.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const std::string kHeader =
    "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors\r\n";
const std::string kBom = "\xEF\xBB\xBF";

class ToolImportText : public ::testing::Test {
protected:
    std::string Input(const std::string& text)
    {
        const std::string path = dir.File("input-" + std::to_string(++inputs));
        WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }

    std::string ExportJson()
    {
        std::ostringstream out;
        ExportDatabase(dir.File("town.db"), ExportFormat::Json, out);
        return out.str();
    }

    TempDir dir;
    int inputs = 0;
};

TEST_F(ToolImportText, AByteOrderMarkDoesNotHideTheForm)
{
    const std::string json = "{\"districts\":[{\"name\":\"Б\",\"info\":\"\",\"offices\":[]},"
                             "{\"name\":\"А\",\"info\":\"1\",\"offices\":[]}]}\n";
    // The input names Б first, yet the export must give А first: their Windows-1251 bytes are 0xC1
    // and 0xC0, and districts come out in key order.
    const std::string sorted = "{\"districts\":[{\"name\":\"А\",\"info\":\"1\",\"offices\":[]},"
                               "{\"name\":\"Б\",\"info\":\"\",\"offices\":[]}]}\n";
    for (const std::string& text : {kBom + json, kBom + " \r\n" + json, kBom + kHeader + "district,Б,,,,,,,,,,\r\n"
                                                                                     "district,А,1,,,,,,,,,\r\n"}) {
        SCOPED_TRACE(text.substr(3, 12));
        ImportTown(Input(text), dir.File("town.db"));
        EXPECT_EQ(ExportJson(), sorted);
        // Import wants a path that does not exist yet, so the database goes before the next text.
        for (const char* name : {"town.db", "town.wec", "town.ulc", "town.kvr"}) {
            std::remove(dir.File(name).c_str());
        }
    }
}

struct BadText {
    const char* what;
    std::string text;
    const char* named;
};

// Each of these would otherwise reach the files as another text: "A" for C1 81, a NUL for
// C0 80, "?" for a lone surrogate.
TEST_F(ToolImportText, OverlongFormsAndSurrogatesAreRefusedNamingWhere)
{
    const auto csvHouse = [](const std::string& number) {
        return kHeader + "house,А,,О,,С,,1,,,,\r\nhouse,А,,О,,С,," + number + ",,,,\r\n";
    };
    const auto jsonName = [](const std::string& name) {
        return "{\"districts\":[{\"name\":\"ok\"},\n{\"name\":\"" + name + "\"}]}";
    };
    // C1 81, E0 81 81 and F0 80 81 81 all carry the payload 0x41, the letter A; ED A0 80 and ED BF
    // BF carry U+D800 and U+DFFF. Such raw bytes are reported by line. An escape is plain ASCII in
    // the file and turns bad only once decoded, so those cases expect the path of the value.
    const std::vector<BadText> cases = {
        {"overlong A in csv", csvHouse("\xC1\x81"), "line 3, column number"},
        {"overlong NUL in csv", csvHouse("1\xC0\x80"), "line 3, column number"},
        {"three-byte overlong in csv", csvHouse("\xE0\x81\x81"), "line 3, column number"},
        {"four-byte overlong in csv", csvHouse("\xF0\x80\x81\x81"), "line 3, column number"},
        {"encoded high surrogate in csv", csvHouse("\xED\xA0\x80"), "line 3, column number"},
        {"encoded low surrogate in csv", csvHouse("\xED\xBF\xBF"), "line 3, column number"},
        {"overlong in json", jsonName("\xC1\x81"), "line 2"},
        {"encoded surrogate in json", jsonName("\xED\xA0\x80"), "line 2"},
        {"escaped lone high surrogate in json", jsonName("a\\ud800b"), "districts[1].name"},
        {"escaped lone low surrogate in json", jsonName("\\udfff"), "districts[1].name"},
        {"escaped pair reversed in json", jsonName("\\udc00\\ud800"), "districts[1].name"},
    };
    for (const BadText& bad : cases) {
        SCOPED_TRACE(bad.what);
        try {
            ImportTown(Input(bad.text), dir.File("town.db"));
            ADD_FAILURE() << "imported";
        } catch (const ToolError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(bad.named), std::string::npos) << message;
            EXPECT_EQ(message.find('\0'), std::string::npos);
        }
        // A refused import leaves no database behind, which also keeps the path free for the next
        // case.
        EXPECT_FALSE(FileExists(dir.File("town.db")));
    }
}

TEST_F(ToolImportText, TheMessageTellsBrokenUtf8FromACharacterTheCodePageLacks)
{
    const auto message = [&](const std::string& number) {
        try {
            ImportTown(Input(kHeader + "house,А,,О,,С,," + number + ",,,,\r\n"), dir.File("town.db"));
        } catch (const ToolError& error) {
            return std::string(error.what());
        }
        return std::string("imported");
    };
    // The digit is byte 1 and 0xC0 is byte 2; the message shows both bad bytes as escapes.
    EXPECT_NE(message("1\xC0\x80").find("\"1\\xc0\\x80\" is not valid UTF-8 at byte 2"), std::string::npos)
        << message("1\xC0\x80");
    // This letter is sound UTF-8, so the complaint must be about the code page instead.
    EXPECT_NE(message("ü").find("\"ü\" holds a character that Windows-1251 cannot hold"), std::string::npos);
}

} // namespace
