/*
 * Checks the lists of earlier inputs behind the four combo boxes, each kept in a text file of its
 * own, one value a line. Entering a box reads its file into the drop-down; adding an office or a
 * house passes the typed values to RememberInput, which appends a value the file does not hold
 * yet. The tests write or read the raw bytes, as line ends and exact matches decide what counts as
 * known.
 */
#include "tests/window_fixture.h"

#include "views/input_history.h"
#include "store/io_error.h"

#include <QLineEdit>

#include <filesystem>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::string> DropDown(const ComboBox* box)
{
    std::vector<std::string> items;
    // Reads the list's items alone; the text typed into the box is not among them.
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(box->itemText(i).toStdString());
    }
    return items;
}

} // namespace

TEST_F(WindowTest, EnteringABoxFillsItsListFromItsFileAndKeepsTheTypedText)
{
    // The file mixes its line ends: "2" ends in \r alone, "3" in \n alone, the empty line in \r\n,
    // and "last" has none. That must give six items, the empty one included.
    WriteBytes(Path("cb1.txt"), Bytes("1\r\n2\r3\n\r\n" + W("12а") + "\r\nlast"));
    form->ComboBox1->addItem("old");
    form->ComboBox1->setEditText("typed");
    emit form->ComboBox1->Entered();
    EXPECT_EQ(DropDown(form->ComboBox1), (std::vector<std::string>{"1", "2", "3", "", "12а", "last"}));
    EXPECT_EQ(form->ComboBox1->currentText().toStdString(), "typed");
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(WindowTest, EachBoxReadsItsOwnFile)
{
    const std::pair<ComboBox*, const char*> boxes[] = {
        {form->ComboBox1, "cb1.txt"}, {form->ComboBox2, "cb2.txt"}, {form->ComboBox3, "cb3.txt"}, {form->ComboBox4, "cb4.txt"}};
    // Each file holds its own name, and all four exist before the first box is entered, so a box
    // that read a neighbour's file would show the wrong name.
    for (const auto& [box, file] : boxes) {
        WriteBytes(Path(file), Bytes(std::string(file) + "\r\n"));
    }
    for (const auto& [box, file] : boxes) {
        emit box->Entered();
        EXPECT_EQ(DropDown(box), std::vector<std::string>{file});
    }
}

TEST_F(WindowTest, AMissingHistoryFileIsAnEmptyList)
{
    form->ComboBox4->addItem("old");
    emit form->ComboBox4->Entered();
    EXPECT_TRUE(DropDown(form->ComboBox4).empty());
    EXPECT_EQ(LastMessage(), "");
    EXPECT_FALSE(FileExists(Path("cb4.txt")));
}

TEST_F(WindowTest, AnUnreadableHistoryFileIsReportedWithItsFullPath)
{
    // A directory under the file's name exists but cannot be read as a file, which sets this case
    // apart from a missing one.
    std::filesystem::create_directory(Path("cb3.txt"));
    emit form->ComboBox3->Entered();
    // rfind with position 0 matches at the start or not at all, so this checks the beginning of
    // the message and leaves the reason after it open.
    EXPECT_EQ(LastMessage().rfind("Cannot open file \"" + Path("cb3.txt") + "\". ", 0), 0u) << LastMessage();
}

TEST_F(WindowTest, RememberInputAppendsNewValuesOnceInOrder)
{
    const std::string file = Path("cb3.txt");
    // Seven calls leave five lines: the second кирпичный and the second empty value are known,
    // while a capital letter or a leading space makes a new value.
    for (const char* value : {"кирпичный", "панельный", "кирпичный", "Кирпичный", " кирпичный", "", ""}) {
        RememberInput(file, W(value));
    }
    EXPECT_EQ(ReadBytes(file), Bytes(W("кирпичный\r\nпанельный\r\nКирпичный\r\n кирпичный\r\n\r\n")));
    const auto before = ReadBytes(file);
    RememberInput(file, W("панельный"));
    EXPECT_EQ(ReadBytes(file), before) << "a known value leaves the file byte for byte";
    RememberInput(file, "x");
    // One byte for "x" and two for its \r\n.
    EXPECT_EQ(ReadBytes(file).size(), before.size() + 3);
}

TEST_F(WindowTest, ALastLineWithoutALineEndRunsTogetherWithTheNewValue)
{
    const std::string file = Path("cb1.txt");
    WriteBytes(file, Bytes("5\r\n7"));
    RememberInput(file, "7");
    EXPECT_EQ(ReadBytes(file), Bytes("5\r\n7")) << "the unended last line is a line";
    // The value and its line end are appended straight after the last byte, so "7" and "9" become
    // the one line "79".
    RememberInput(file, "9");
    EXPECT_EQ(ReadBytes(file), Bytes("5\r\n79\r\n"));
}

TEST_F(WindowTest, ALineEndingInLfAloneStillMatches)
{
    const std::string file = Path("cb4.txt");
    WriteBytes(file, Bytes("1950\n1960\r\n"));
    RememberInput(file, "1950");
    RememberInput(file, "1960");
    EXPECT_EQ(ReadBytes(file), Bytes("1950\n1960\r\n"));
}

TEST_F(WindowTest, AHistoryFileThatCannotBeWrittenRaisesTheIoError)
{
    std::filesystem::create_directory(Path("cb2.txt"));
    try {
        RememberInput(Path("cb2.txt"), "1");
        // Reached when nothing is thrown; without it the test would pass in silence.
        ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::AccessDenied);
    }
}

TEST_F(WindowTest, AddingAnOfficeAndAHouseRemembersTheTypedValues)
{
    Create();
    AddDistrict("Центральный");
    Click(form->ListBox1, 0);
    AddOffice("Жэк-1", "1000");
    AddOffice("Жэк-2", "1000");
    EXPECT_EQ(DropDown(form->ComboBox2), (std::vector<std::string>{"1000", "1000"}))
        << "the add appends an item even when it is there";
    // Entering the box replaces the items with the file's lines, and the file holds 1000 once.
    emit form->ComboBox2->Entered();
    EXPECT_EQ(DropDown(form->ComboBox2), std::vector<std::string>{"1000"});
    EXPECT_EQ(form->ComboBox2->currentText().toStdString(), "1000");

    // A street goes under the selected office and a house under the selected street, so each
    // parent is clicked before its child is added.
    Click(form->ListBox2, 0);
    AddStreet("Лесная");
    Click(form->ListBox3, 0);
    AddHouse("12а", "кирпичный", "1961");
    AddHouse("14", "кирпичный", "1961");
    EXPECT_EQ(ReadBytes(Path("cb1.txt")), Bytes(W("12а\r\n14\r\n")));
    EXPECT_EQ(ReadBytes(Path("cb3.txt")), Bytes(W("кирпичный\r\n")));
    EXPECT_EQ(ReadBytes(Path("cb4.txt")), Bytes("1961\r\n"));
    EXPECT_EQ(LastMessage(), "");
}
