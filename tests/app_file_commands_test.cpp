/*
 * Runs the create, open and exit commands through the form and checks what they leave on disk, in
 * the lists and in the messages. One chosen name stands for a set of four files that differ in
 * their extension, so the checks look at the siblings as well as at the chosen file. Creating or
 * opening decides which database later adds write to. Creating leaves the lists as they were,
 * while opening refills the district list.
 */
#include "tests/window_fixture.h"

#include "platform/open_dialog.h"
#include "platform/program_exit.h"

#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

TEST_F(WindowTest, CreateThenOpenShowsNoDistricts)
{
    // The planted entry tells the two commands apart: it must outlive the create and be gone after
    // the open, as the new database has no district.
    form->ListBox1->Append("stale");
    Create();
    EXPECT_EQ(Items(form->ListBox1), std::vector<std::string>{"stale"}) << "Создать shows nothing";
    // 592 is twice 296: a fresh .db starts one block longer than the .wec and .ulc files.
    EXPECT_EQ(ReadBytes(Path("town.db")).size(), 592u);
    EXPECT_EQ(ReadBytes(Path("town.wec")).size(), 296u);
    EXPECT_EQ(ReadBytes(Path("town.ulc")).size(), 296u);
    EXPECT_EQ(ReadBytes(Path("town.kvr")).size(), 1280u);
    Open();
    EXPECT_TRUE(Items(form->ListBox1).empty());
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(WindowTest, CreateOnAnExistingDatabaseChangesNothing)
{
    Create();
    AddDistrict("Центральный", "4");
    const auto before = ReadBytes(Path("town.db"));
    Create();
    EXPECT_EQ(ReadBytes(Path("town.db")), before);
    // Equal bytes show that nothing was truncated; this add shows that the database is still the
    // one in use, with its first district in place.
    AddDistrict("Ленинский");
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Ленинский", "Центральный"}));
}

TEST_F(WindowTest, CreateRefusesToTruncateAnotherDatabasesSibling)
{
    // This one sibling must stop the whole set: neither town.db nor town.wec may be left behind.
    WriteBytes(Path("town.ulc"), {1, 2, 3});
    Create("town.db");
    EXPECT_NE(LastMessage().find("town.ulc"), std::string::npos) << LastMessage();
    EXPECT_FALSE(FileExists(Path("town.db")));
    EXPECT_FALSE(FileExists(Path("town.wec")));
    EXPECT_EQ(ReadBytes(Path("town.ulc")), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The set's names as links leading nowhere (a share that is not mounted): "Создать" names the
// first such file and leaves every link as it was, instead of replacing them with a new set.
TEST_F(WindowTest, CreateTakesALinkLeadingNowhereForAnExistingFile)
{
    // In the last case the three names before town.kvr are free, yet none of them may be created.
    const std::vector<std::vector<std::string>> cases = {
        {"town.db", "town.wec", "town.ulc", "town.kvr"}, {"town.wec"}, {"town.kvr"}};
    for (const auto& links : cases) {
        SCOPED_TRACE(links.back());
        for (const std::string& link : links) {
            ASSERT_EQ(::symlink(("/nonexistent/share/" + link).c_str(), Path(link).c_str()), 0);
        }
        Create("town.db");
        EXPECT_NE(LastMessage().find("\"" + Path(links.front()) + "\""), std::string::npos) << LastMessage();
        for (const char* name : {"town.db", "town.wec", "town.ulc", "town.kvr"}) {
            const bool linked = std::find(links.begin(), links.end(), name) != links.end();
            EXPECT_EQ(std::filesystem::is_symlink(Path(name)), linked) << name;
            // exists() on a plain path follows the link and is false for a dead one;
            // symlink_status looks at the link itself.
            EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(Path(name))), linked) << name;
        }
        // remove() takes away the link, not its target, so the next case starts with free names.
        for (const std::string& link : links) {
            std::filesystem::remove(Path(link));
        }
    }
}

TEST_F(WindowTest, AChosenFileThatIsItsOwnSiblingIsRefused)
{
    for (const char* chosen : {"town.wec", "town.ulc", "town.kvr"}) {
        // Counted anew in each round: the refused create adds one message and the refused open a
        // second.
        const auto shown = messages.messages.size();
        Create(chosen);
        EXPECT_EQ(messages.messages.size(), shown + 1) << chosen;
        EXPECT_FALSE(FileExists(Path(chosen))) << chosen;
        Open(chosen);
        EXPECT_EQ(messages.messages.size(), shown + 2) << chosen;
    }
}

TEST_F(WindowTest, OpenOfAMissingFileShowsFileNotFoundAndKeepsTheNames)
{
    Open("missing.db");
    EXPECT_EQ(LastMessage(), "File not found");
    // The failed open has still switched the names, so this add goes to missing.db and must not
    // create it.
    form->Edit1->setText("x");
    form->Button1->click();
    EXPECT_EQ(LastMessage(), "File not found") << "the names point to the missing path";
    EXPECT_FALSE(FileExists(Path("missing.db")));
}

TEST_F(WindowTest, CommandsBeforeADatabaseIsChosenFailWithTheUnnamedFileError)
{
    AddDistrict("Центральный");
    EXPECT_EQ(LastMessage(), "I/O error 102");
    form->Button5->click();
    EXPECT_EQ(LastMessage(), "I/O error 102");
    // Both commands give the same text, so it takes the count to show that the second one reported
    // too.
    EXPECT_EQ(messages.messages.size(), 2);
}

TEST_F(WindowTest, OpenOfATooShortFileReadsBeyondTheEnd)
{
    // Half the length of a fresh .db, so the file is found but ends too early.
    WriteBytes(Path("short.db"), std::vector<std::uint8_t>(296, 0));
    Open("short.db");
    EXPECT_EQ(LastMessage(), "Read beyond end of file");
}

TEST_F(WindowTest, CancellingTheDialogChangesNothing)
{
    Create();
    AddDistrict("Центральный");
    OpenDialog::SetNextAnswer(std::nullopt);
    form->N3->trigger();
    OpenDialog::SetNextAnswer(std::nullopt);
    form->N2->trigger();
    AddDistrict("Ленинский");
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Ленинский", "Центральный"}));
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(WindowTest, OpenReplacesTheDistrictsButLeavesTheOtherViews)
{
    Create("a.db");
    AddDistrict("Первый");
    Click(form->ListBox1, 0);
    AddOffice("Жэк-1");
    Create("b.db");
    AddDistrict("Второй");
    Open("a.db");
    EXPECT_EQ(Items(form->ListBox1), std::vector<std::string>{"Первый"});
    EXPECT_EQ(form->ListBox1->SelectedIndex(), -1);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"Жэк-1"});
}

TEST_F(WindowTest, ExitEndsWithStatusZero)
{
    int status = -1;
    SetProgramExit([&status](int code) { status = code; });
    form->N6->trigger();
    // The hook writes to a local variable by reference, so it is taken out before the test
    // returns.
    SetProgramExit(nullptr);
    EXPECT_EQ(status, 0);
}
