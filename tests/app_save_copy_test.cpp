/*
 * Runs the window's save-a-copy command and judges it by the bytes on disk, the last message and
 * the status line. A test scripts the save dialog's answer, triggers the action, then compares the
 * copy's four data files with those of the open database `town`. The fixture opens that database
 * and edits it through the window; the last test starts with none open.
 */
#include "tests/window_fixture.h"

#include "platform/save_dialog.h"

#include <QLabel>

#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::vector<std::uint8_t>>;

// A small database open in the window, with its last change still in the journal.
class SaveCopyTest : public WindowTest {
protected:
    // The click on row 0 selects Заречный, so the office goes under it. Messages from the setup
    // are dropped, so LastMessage() in a test speaks of the copy.
    SaveCopyTest()
    {
        Create();
        AddDistrict("Заречный", "4");
        Click(form->ListBox1, 0);
        AddOffice("Жэк 1", "100");
        AddDistrict("Центральный", "3");
        messages.messages.clear();
    }

    void SaveCopyAs(const std::string& fileName)
    {
        // The answer must be in place before the action runs, since the action asks for the file
        // name during trigger().
        SetNextSaveAnswer(QString::fromStdString(Path(fileName)));
        form->N41->trigger();
    }

    Bytes SetBytes(const std::string& stem) const
    {
        // The journal is left out; the data files stand in a fixed order, so two sets compare file
        // by file.
        return {ReadBytes(Path(stem + ".db")), ReadBytes(Path(stem + ".wec")), ReadBytes(Path(stem + ".ulc")),
                ReadBytes(Path(stem + ".kvr"))};
    }
};

TEST_F(SaveCopyTest, TheCopyHoldsEveryChangeAndTheWindowGoesOnWithTheOpenDatabase)
{
    SaveCopyAs("copy.db");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
    EXPECT_EQ(SetBytes("copy"), SetBytes("town"));
    EXPECT_TRUE(std::filesystem::exists(Path("copy.jnl")));
    EXPECT_EQ(form->Label16->text(), QString::fromStdString("Копия базы сохранена: " + Path("copy.db")));

    // Taken before the next edit, so a change that leaked into the copy would show.
    const Bytes copy = SetBytes("copy");
    AddDistrict("Новый");
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Новый", "Центральный"}));
    EXPECT_EQ(form->Files.DistrictFile.Path(), Path("town.db"));
    EXPECT_EQ(SetBytes("copy"), copy) << "the copy is a database of its own";

    // The copy opens as a database with the entries it was saved with.
    Open("copy.db");
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Центральный"}));
}

TEST_F(SaveCopyTest, ADatabaseAtTheChosenNameIsReplacedWhole)
{
    {
        // The block ends this FileSet's life before the window replaces the files.
        FileSet other;
        CreateDatabase(other, dir, "old");
        AddRecordUnder(other, Level::District, NoLink, MakeBranch(W("Старый"), "1"));
    }
    SaveCopyAs("old.db");
    EXPECT_TRUE(messages.messages.isEmpty()) << LastMessage();
    EXPECT_EQ(SetBytes("old"), SetBytes("town"));
}

TEST_F(SaveCopyTest, ACopyOverTheOpenDatabaseOrAnotherOnesFilesIsRefusedAndChangesNothing)
{
    // A hard link gives the open file a second name, which a comparison of path names alone would
    // not notice.
    ASSERT_EQ(::link(Path("town.db").c_str(), Path("linked.db").c_str()), 0);
    // One file of a set is enough to refuse the name: foreign.db itself does not exist.
    std::ofstream(Path("foreign.wec")) << "another database's offices";
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {
        {"town.db", "это файл самой открытой базы"},
        {"linked.db", "это файл самой открытой базы"},
        {"town.bak.db", "принадлежат также базе"},
        {"foreign.db", "уже существует и принадлежит другой базе"},
        {"town.wec", "совпадает с именем файла другого уровня"},
    };
    const Bytes before = SetBytes("town");
    for (const Case& test : cases) {
        messages.messages.clear();
        SaveCopyAs(test.name);
        EXPECT_NE(LastMessage().find(test.says), std::string::npos) << test.name << ": " << LastMessage();
        EXPECT_EQ(SetBytes("town"), before) << test.name;
    }
    EXPECT_EQ(ReadBytes(Path("foreign.wec")), std::vector<std::uint8_t>(std::string_view("another database's offices").begin(),
                                                                       std::string_view("another database's offices").end()));
    EXPECT_FALSE(std::filesystem::exists(Path("foreign.db")));
    EXPECT_FALSE(std::filesystem::exists(Path("town.bak.db")));
}

// Based on WindowTest directly, so the setup of SaveCopyTest, which creates a database, does not
// run.
TEST_F(WindowTest, SaveCopyWithoutAnOpenDatabaseSaysWhatToDo)
{
    SetNextSaveAnswer(QString::fromStdString(Path("copy.db")));
    form->N41->trigger();
    EXPECT_NE(LastMessage().find("Нет открытой базы"), std::string::npos) << LastMessage();
    EXPECT_FALSE(std::filesystem::exists(Path("copy.db")));
}

} // namespace
