/*
 * Checks the two steps of replacing an entry: the load command copies the selected entry's texts
 * into its group's controls and shows the replace button, and the button then writes the edited
 * texts back. The entry keeps its record and its children but moves to the place its new name
 * sorts to. Both steps depend on the selections in the lists, so many tests change a selection, a
 * list or the open database between load and commit. A refused commit must leave the files byte
 * for byte as they were and the button in view.
 */
#include "tests/window_fixture.h"

#include "app/level_controls.h"
#include "store/slots.h"

#include <QAction>
#include <QListWidgetItem>
#include <QTabWidget>
#include <QTest>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

namespace {

class ReplaceTest : public WindowTest {
protected:
    QAction* LoadItem(Level level)
    {
        // Indexed by IndexOf(level), so the items must stand in the order of the levels: district,
        // office, street, house. The two methods below keep the same order.
        QAction* items[] = {form->N21, form->N22, form->N23, form->N24};
        return items[IndexOf(level)];
    }

    QAction* AddItem(Level level)
    {
        QAction* items[] = {form->N13, form->N14, form->N15, form->N16};
        return items[IndexOf(level)];
    }

    QGroupBox* GroupOf(Level level)
    {
        QGroupBox* groups[] = {form->GroupBox1, form->GroupBox2, form->GroupBox3, form->GroupBox4};
        return groups[IndexOf(level)];
    }

    // The texts of a level's value controls, in field order.
    std::vector<std::string> Fields(Level level) const
    {
        const auto line = [](const QLineEdit* edit) { return edit->text().toStdString(); };
        const auto combo = [](const ComboBox* box) { return box->currentText().toStdString(); };
        switch (level) {
        case Level::District: return {line(form->Edit1), line(form->Edit3)};
        case Level::Office: return {line(form->Edit2), combo(form->ComboBox2)};
        case Level::Street: return {line(form->Edit4), line(form->Edit5)};
        // The house leaves the switch and is handled by the return below it, so the function ends
        // in a return whatever the level.
        case Level::House: break;
        }
        return {combo(form->ComboBox1), combo(form->ComboBox3), combo(form->ComboBox4), line(form->Edit6),
                line(form->Edit7)};
    }

    void SetEveryField(const std::string& text)
    {
        // Gives all controls one known text, so that a field a load did not touch can be told from
        // one it filled.
        for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit6,
                                form->Edit7}) {
            edit->setText(QString::fromStdString(text));
        }
        for (ComboBox* box : {form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4}) {
            box->setEditText(QString::fromStdString(text));
        }
    }

    // Three districts; Ленинский has two offices, Жэк-1 two streets, Лесная three houses. Every
    // list from the district to the house is left with a selection: Ленинский, Жэк-1, Лесная, 9.
    void BuildTown()
    {
        // Each add goes under the entry selected by the adds before it, so the parent of the next
        // level is added last: Ленинский for the offices, Жэк-1 for the streets, Лесная for the
        // houses.
        Create();
        AddDistrict("Центральный", "7");
        AddDistrict("Заречный", "3");
        AddDistrict("Ленинский", "5");
        AddOffice("Жэк-2", "200");
        AddOffice("Жэк-1", "100");
        AddStreet("Мира", "0.8");
        AddStreet("Лесная", "1.2");
        // House numbers are sorted as text: these three are listed as 10, 2, 9, which puts the
        // selected 9 at row 2.
        AddHouse("2", "панельный", "1975", "60", "9");
        AddHouse("10", "деревянный", "1931", "8", "2");
        AddHouse("9", "кирпичный", "1960", "40", "5");
        ASSERT_EQ(LastMessage(), "");
    }

    std::vector<std::vector<std::uint8_t>> HistoryBytes() const
    {
        std::vector<std::vector<std::uint8_t>> files;
        for (const char* name : {"cb1.txt", "cb2.txt", "cb3.txt", "cb4.txt"}) {
            files.push_back(ReadBytes(Path(name)));
        }
        return files;
    }
};

// The slots of the records that differ between two images of one file of the same size.
std::vector<int> ChangedRecords(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                                int recordSize)
{
    std::vector<int> changed;
    // The comparison below reads both images at the same offsets, so a shorter second one would be
    // read past its end. The size must also be a multiple of recordSize.
    if (before.size() != after.size()) {
        ADD_FAILURE() << "the file changed its size";
        return changed;
    }
    for (size_t start = 0; start < before.size(); start += static_cast<size_t>(recordSize)) {
        if (!std::equal(before.begin() + static_cast<long>(start),
                        before.begin() + static_cast<long>(start) + recordSize, after.begin() + static_cast<long>(start))) {
            // Slots count from 0 at the start of the file: with records of 100 bytes, a difference
            // in bytes 200 to 299 gives 2. The result comes out in rising order, which the
            // expected lists must follow.
            changed.push_back(static_cast<int>(start) / recordSize);
        }
    }
    return changed;
}

} // namespace

TEST_F(ReplaceTest, LoadPutsTheStoredTextsInFieldOrderAndShowsTheReplaceButton)
{
    BuildTown();
    const std::vector<std::string> stored[] = {
        {"Ленинский", "5"}, {"Жэк-1", "100"}, {"Лесная", "1.2"}, {"9", "кирпичный", "1960", "40", "5"}};
    for (const Level level : kLevels) {
        SetEveryField("x");
        // isHidden() tells the button's own state even while the form is not on screen, where
        // isVisible() would be false for any button. It also shows that loading the level before
        // did not bring up this one's button.
        ASSERT_TRUE(ReplaceButtonOf(*form, level)->isHidden());

        LoadItem(level)->trigger();

        EXPECT_EQ(Fields(level), stored[IndexOf(level)]) << "level " << IndexOf(level);
        EXPECT_FALSE(ReplaceButtonOf(*form, level)->isHidden());
    }
    EXPECT_EQ(LastMessage(), "");
    // A load must not leave the files open behind it.
    EXPECT_FALSE(form->Files.DistrictFile.IsOpen());
    EXPECT_FALSE(form->Files.HouseFile.IsOpen());
}

TEST_F(ReplaceTest, LoadWithoutTheSelectionsDoesNothing)
{
    BuildTown();
    // With no district selected, loading must do nothing at the lower levels too, as a house is
    // reached through its street, office and district.
    Open(); // the district list keeps no selection
    for (const Level level : kLevels) {
        SetEveryField("x");

        LoadItem(level)->trigger();

        EXPECT_EQ(Fields(level), std::vector<std::string>(Fields(level).size(), "x"));
        EXPECT_TRUE(ReplaceButtonOf(*form, level)->isHidden());
    }
    Click(form->ListBox1, 1); // a district, but no office
    form->N22->trigger();
    EXPECT_TRUE(form->BitBtn2->isHidden());
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(ReplaceTest, ANewKeyMovesTheEntryAndItsChildrenGoWithIt)
{
    BuildTown();
    form->N21->trigger();
    form->Edit1->setText("Южный");

    form->BitBtn1->click();

    ASSERT_EQ(LastMessage(), "");
    // Ленинский stood at row 1; as Южный it sorts last and moves to row 2. The list is refilled
    // without a selection, so the next steps click their way down again.
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Центральный", "Южный"}));
    EXPECT_EQ(form->ListBox1->SelectedIndex(), -1);
    EXPECT_TRUE(form->BitBtn1->isHidden());
    Click(form->ListBox1, 2);
    // The offices, and further down the houses, prove that the moved record still leads to the
    // same children.
    EXPECT_EQ(Items(form->ListBox2), (std::vector<std::string>{"Жэк-1", "Жэк-2"}));
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 0);
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2", "9"}));
}

class ReplaceHeadTest : public ReplaceTest, public ::testing::WithParamInterface<Level> {};

TEST_P(ReplaceHeadTest, TheOldSecondBecomesTheHeadAndOnlyRelinkedRecordsChange)
{
    const Level level = GetParam();
    Create();
    if (level == Level::Office) {
        AddDistrict("Верх"); // slot 2
    }
    // Added in the order А, Б, В: in a fresh set they take the first slots in turn.
    const Slot first = level == Level::District ? 2 : 1;
    for (const char* key : {"А", "Б", "В"}) {
        level == Level::District ? AddDistrict(key, "0") : AddOffice(key, "0");
    }
    ListBox* list = ListOf(*form, level);
    Click(list, 0);
    LoadItem(level)->trigger();
    (level == Level::District ? form->Edit1 : form->Edit2)->setText("Г");
    // Taken after the load and the typing, so that the differences are those of the button's click
    // alone.
    const auto before = AllBytes();

    ReplaceButtonOf(*form, level)->click();

    ASSERT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Б", "В", "Г"}));
    const auto after = AllBytes();
    // The entry itself and В, which now points at it; the head moves to Б.
    const std::vector<int> inLevelFile{first, first + 2};
    // For the district level the changed slots are 1, 2 and 4: the root, the entry and В, while Б
    // in slot 3 stays as it was. For the office level they are 1 and 3 in the office file, plus
    // the parent's slot 2 in the district file.
    const Slot parentSlot = level == Level::District ? kRootSlot : 2;
    const std::vector<int> inDistrictFile = level == Level::District ? std::vector<int>{1, first, first + 2}
                                                                     : std::vector<int>{parentSlot};
    EXPECT_EQ(ChangedRecords(before[0], after[0], TBranchRecord::kSize), inDistrictFile);
    if (level == Level::Office) {
        EXPECT_EQ(ChangedRecords(before[1], after[1], TBranchRecord::kSize), inLevelFile);
        // The parent's head now leads to Б, which was added second and so has the slot after the
        // first.
        EXPECT_EQ(ReadBranch(form->Files.DistrictFile, parentSlot).Child(), first + 1);
    } else {
        EXPECT_EQ(RootHead(form->Files), first + 1);
    }
    // The files of the two lower levels must not be written at all.
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
}

// The two kinds of chain: districts hang from the root record, offices from the record of a parent
// entry.
INSTANTIATE_TEST_SUITE_P(RootAndParent, ReplaceHeadTest, ::testing::Values(Level::District, Level::Office));

struct PlaceCase {
    // Becomes part of the test's name, so it may hold just letters and digits and must differ from
    // case to case.
    const char* what;
    std::vector<std::string> keys; // added in this order
    int row;                       // selected before the load, in list order
    std::string newName;
    std::string newInfo;
    std::vector<std::string> listAfter;
    int rowAfter; // where the replaced entry stands afterwards
    // What the grid should show afterwards, which differs from the new texts where these are too
    // long for the record.
    std::string storedName;
    std::string storedInfo;
};

class ReplacePlaceTest : public ReplaceTest, public ::testing::WithParamInterface<std::tuple<Level, PlaceCase>> {};

TEST_P(ReplacePlaceTest, TheReplacedEntryStandsAtItsPlaceByTheNewKey)
{
    const auto& [level, place] = GetParam();
    Create();
    // A street needs a district and an office above it, and adding them leaves both selected.
    // Districts need no parent.
    if (level == Level::Street) {
        AddDistrict("Верх");
        AddOffice("Верх");
    }
    for (const std::string& key : place.keys) {
        // The old info differs from the new one in every case, so an info text left unwritten
        // would show in the grid.
        level == Level::District ? AddDistrict(key, "старое") : AddStreet(key, "старое");
    }
    ListBox* list = ListOf(*form, level);
    Click(list, place.row);
    LoadItem(level)->trigger();
    QLineEdit* nameEdit = level == Level::District ? form->Edit1 : form->Edit4;
    QLineEdit* infoEdit = level == Level::District ? form->Edit3 : form->Edit5;
    nameEdit->setText(QString::fromStdString(place.newName));
    infoEdit->setText(QString::fromStdString(place.newInfo));

    ReplaceButtonOf(*form, level)->click();

    ASSERT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(list), place.listAfter);
    // The replace leaves no selection, so the entry is clicked to bring its chain into the grid.
    // Row 0 there holds the headings, hence the + 1.
    Click(list, place.rowAfter);
    EXPECT_EQ(GridRow(form->StringGrid1, place.rowAfter + 1),
              (std::vector<std::string>{place.storedName, place.storedInfo}));
}

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) {
        // Repeats a string and not a char, because a Cyrillic letter takes two bytes in UTF-8.
        repeated += text;
    }
    return repeated;
}

// The cases are a chain of one, an unchanged key, a key equal to another entry's, an empty key and
// texts that are too long. In EqualKeyGoesFirst, В at row 2 is renamed to А and must land at row
// 0, ahead of the А already there. In LongTextsCut, 40 letters are cut to 30 and 300 digits to
// 254; the name's limit counts letters, as 30 of them are 60 bytes in UTF-8. Ж sorts after Б, so
// that entry ends at row 1.
const PlaceCase kPlaceCases[] = {
    {"OnlyEntry", {"Мира"}, 0, "Абрикосовая", "1", {"Абрикосовая"}, 0, "Абрикосовая", "1"},
    {"InfoOnly", {"А", "Б", "В"}, 1, "Б", "новое", {"А", "Б", "В"}, 1, "Б", "новое"},
    {"EqualKeyGoesFirst", {"А", "Б", "В"}, 2, "А", "новое", {"А", "А", "Б"}, 0, "А", "новое"},
    {"EmptyKeyGoesFirst", {"А", "Б", "В"}, 1, "", "новое", {"", "А", "В"}, 0, "", "новое"},
    {"LongTextsCut", {"А", "Б"}, 0, Repeat("Ж", 40), Repeat("7", 300), {"Б", Repeat("Ж", 30)}, 1, Repeat("Ж", 30),
     Repeat("7", 254)},
};

INSTANTIATE_TEST_SUITE_P(DistrictsAndStreets, ReplacePlaceTest,
                         ::testing::Combine(::testing::Values(Level::District, Level::Street),
                                            ::testing::ValuesIn(kPlaceCases)),
                         [](const auto& testParam) {
                             // Level and case make the name, such as DistrictOnlyEntry or
                             // StreetOnlyEntry, so the five cases give ten tests with different
                             // names.
                             return std::string(std::get<0>(testParam.param) == Level::District ? "District" : "Street") +
                                    std::get<1>(testParam.param).what;
                         });

// The clerk loads one entry, clicks another in the shown window and presses the replace button:
// the loaded values are not written over the entry they never belonged to. Picking the loaded
// entry again lets the replace go through.
TEST_F(ReplaceTest, TheCommitRefusesAnEntryOtherThanTheOneLoaded)
{
    BuildTown();
    form->show();
    // The rows' rectangles and the mouse clicks below need a window that is laid out and on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    const auto clickRow = [&](ListBox* list, int row) {
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the list itself.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    };
    clickRow(form->ListBox1, 1);
    form->N21->trigger(); // Ленинский, 5
    form->Edit1->setText("Южный");
    clickRow(form->ListBox1, 2); // Центральный
    const auto before = AllBytes();

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    EXPECT_EQ(LastMessage(), "В группе загружена запись \"Ленинский\", а выбрана \"Центральный\". Ничего не "
                             "заменено: выберите загруженную запись или загрузите выбранную командой «Замена».");
    EXPECT_EQ(AllBytes(), before);
    EXPECT_TRUE(form->BitBtn1->isVisible()) << "the loaded values wait for their entry";

    // Back to the loaded entry without loading it again: Южный must still be in the edit, and this
    // time it is written.
    clickRow(form->ListBox1, 1);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Центральный", "Южный"}));
    EXPECT_FALSE(form->BitBtn1->isVisible());
}

TEST_F(ReplaceTest, ACommitWithoutASelectionFailsAndWritesNothing)
{
    BuildTown();
    form->N22->trigger();
    // Both the office and the street are loaded, so the street's button stays in view when the
    // office's commit takes away the selection it depends on.
    form->N23->trigger();
    form->BitBtn2->click(); // refills the office list without a selection
    ASSERT_EQ(LastMessage(), "");
    const auto before = AllBytes();

    form->BitBtn3->click();

    EXPECT_EQ(LastMessage(), "List index out of bounds (-1)");
    EXPECT_EQ(AllBytes(), before);
    // Nothing was replaced, so the loaded texts can still be committed once the selections are
    // back.
    EXPECT_FALSE(form->BitBtn3->isHidden());
}

TEST_F(ReplaceTest, AnOldKeyFoundNowhereLeavesTheChainAndHidesTheButton)
{
    // Both databases have the path Верх, Верх, but the street Нет exists in town.db alone. The
    // search for it in other.db therefore gets as far as the streets and ends without a match.
    Create("other.db");
    AddDistrict("Верх");
    AddOffice("Верх");
    AddStreet("Б");
    AddStreet("А");
    Create("town.db");
    AddDistrict("Верх");
    AddOffice("Верх");
    AddStreet("Нет");
    form->N23->trigger();
    form->Edit4->setText("Новая");
    Create("other.db"); // the lists still show town.db
    const auto before = AllBytes();

    form->BitBtn3->click();

    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(AllBytes(), before);
    // The list is refilled from other.db, which replaces the stale Нет even though nothing was
    // written.
    EXPECT_EQ(Items(form->ListBox3), (std::vector<std::string>{"А", "Б"}));
    EXPECT_TRUE(form->BitBtn3->isHidden());
}

TEST_F(ReplaceTest, ListsOfAnotherDatabaseStopTheLoadAndTheCommitWithAMessage)
{
    Create("other.db");
    AddDistrict("Верх");
    AddOffice("Юг");
    Create("town.db");
    AddDistrict("Верх");
    AddOffice("Север");
    AddOffice("Юг"); // selected at row 1, where other.db has nothing
    form->N22->trigger();
    ASSERT_FALSE(form->BitBtn2->isHidden());
    // The file exists, so this switches to it and leaves the lists of town.db in view. Its single
    // office is Юг, at row 0, while Юг is selected at row 1: the same name alone must not be
    // enough for a match.
    Create("other.db");
    const auto before = AllBytes();
    SetEveryField("x");

    form->N22->trigger();
    EXPECT_NE(LastMessage().find("\"Юг\""), std::string::npos) << LastMessage();
    EXPECT_EQ(Fields(Level::Office), (std::vector<std::string>{"x", "x"}));
    // Without this, the check after the commit could be met by the load's message, which names Юг
    // as well.
    messages.messages.clear();

    form->BitBtn2->click();
    EXPECT_NE(LastMessage().find("\"Юг\""), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before);
    EXPECT_FALSE(form->BitBtn2->isHidden());
    EXPECT_EQ(Items(form->ListBox2), (std::vector<std::string>{"Юг"})) << "the lists show the open database now";
}

TEST_F(ReplaceTest, OfTwoEqualNamesTheSelectedOneIsLoadedAndReplaced)
{
    Create();
    AddDistrict("Мир", "1");
    // Each Мир gets an office of its own, which later tells the two apart when their names no
    // longer can.
    AddOffice("Первый");
    AddDistrict("Мир", "2"); // equal names: the newer one goes first
    AddOffice("Второй");
    // The newer Мир went first, so row 1 is the older one, with info 1 and the office Первый.
    Click(form->ListBox1, 1);

    form->N21->trigger();
    EXPECT_EQ(Fields(Level::District), (std::vector<std::string>{"Мир", "1"}));
    form->Edit1->setText("Мирный");
    form->BitBtn1->click();

    ASSERT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Мир", "Мирный"}));
    Click(form->ListBox1, 1);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"Первый"});
    Click(form->ListBox1, 0);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"Второй"});
}

TEST_F(ReplaceTest, TheCommitLeavesTheGridAndTheHistoryFilesAlone)
{
    BuildTown();
    Click(form->ListBox4, 2); // the grid shows the houses of Лесная
    form->N24->trigger();
    form->ComboBox1->setEditText("11");
    form->ComboBox3->setEditText("блочный");
    form->ComboBox4->setEditText("1999");
    const auto history = HistoryBytes();
    // Guards the comparison at the end: four empty files would be equal whatever the commit did.
    ASSERT_FALSE(history[0].empty());
    // Row 3 is house 9, the one about to be replaced; the grid must go on showing its old texts
    // until a click refills it.
    const auto gridRow = GridRow(form->StringGrid1, 3);

    form->BitBtn4->click();

    ASSERT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "11", "2"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 3), gridRow);
    EXPECT_EQ(HistoryBytes(), history);
    Click(form->ListBox4, 1);
    // The last two values were not edited and come back as loaded from house 9.
    EXPECT_EQ(GridRow(form->StringGrid1, 2), (std::vector<std::string>{"11", "блочный", "1999", "40", "5"}));
}

TEST_F(ReplaceTest, TheShownReplaceButtonStandsInFrontOfTheAddButton)
{
    BuildTown();
    form->show();
    for (const Level level : kLevels) {
        QPushButton* replace = ReplaceButtonOf(*form, level);
        QPushButton* add = AddButtonOf(*form, level);
        const QPoint centre = replace->geometry().center();
        // childAt finds the topmost visible child at a point and passes over hidden ones. The same
        // point must give the add button before the load and the replace button after it.
        ASSERT_EQ(GroupOf(level)->childAt(centre), add);

        LoadItem(level)->trigger();
        EXPECT_EQ(GroupOf(level)->childAt(centre), replace);
        EXPECT_TRUE(AddItem(level)->isEnabled() && AddItem(level)->isVisible());
    }
    // Adding from the menu still works while the button is shown.
    form->Edit1->setText("Новый");
    form->N13->trigger();
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Ленинский", "Новый", "Центральный"}));
    EXPECT_FALSE(form->BitBtn1->isHidden());
    // The add has left Новый selected and in the edit. Loading Ленинский, now at row 1, makes
    // selection and texts agree again before the commit.
    Click(form->ListBox1, 1);
    form->N21->trigger();

    form->BitBtn1->click();

    EXPECT_EQ(LastMessage(), "");
    // With the replace button hidden again, its place belongs to the add button as before.
    EXPECT_EQ(form->GroupBox1->childAt(form->BitBtn1->geometry().center()), form->Button1);
}
