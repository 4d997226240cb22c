/*
 * Clicks through the district, office, street and house lists of a small town and checks what each
 * click refills, empties, selects and shows in the grid. A click fills the list to its right,
 * empties those beyond it and puts its own level's siblings into the grid, where the selected one
 * stands at its index plus one because of the heading row. Later tests use equal names or change
 * the database behind the lists, to show that a click follows the stored chains and not just the
 * text on screen.
 */
#include "tests/window_fixture.h"

#include "platform/open_dialog.h"

namespace {

// Entries are added out of sorted order, so a list index does not match the order of storage:
// Ленинский is index 1 but was the third one stored.
class BrowseTest : public WindowTest {
protected:
    // Three districts; Ленинский has two offices; Жэк-1 two streets; Лесная three houses.
    void SetUp() override
    {
        Create();
        AddDistrict("Центральный", "7");
        AddDistrict("Заречный", "3");
        AddDistrict("Ленинский", "5");
        Click(form->ListBox1, 1);
        AddOffice("Жэк-2", "200");
        AddOffice("Жэк-1", "100");
        Click(form->ListBox2, 0);
        AddStreet("Мира", "0.8");
        AddStreet("Лесная", "1.2");
        Click(form->ListBox3, 0);
        AddHouse("9", "кирпичный", "1960", "40", "5");
        AddHouse("2", "панельный", "1975", "60", "9");
        AddHouse("10", "деревянный", "1931", "8", "2");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built town.
        ASSERT_EQ(LastMessage(), "");
        // Reopens so that tests begin with nothing selected and the files closed.
        Open();
    }
};

} // namespace

TEST_F(BrowseTest, EachLevelsClickFillsTheNextListAndShowsItsSiblings)
{
    ASSERT_EQ(Items(form->ListBox1), (std::vector<std::string>{"Заречный", "Ленинский", "Центральный"}));

    Click(form->ListBox1, 1);
    EXPECT_EQ(Items(form->ListBox2), (std::vector<std::string>{"Жэк-1", "Жэк-2"}));
    EXPECT_EQ(form->ListBox2->SelectedIndex(), -1);
    EXPECT_TRUE(Items(form->ListBox3).empty());
    EXPECT_TRUE(Items(form->ListBox4).empty());
    EXPECT_EQ(form->StringGrid1->RowCount(), 4);
    EXPECT_EQ(form->StringGrid1->Row(), 2) << "the second of three districts";
    EXPECT_EQ(form->StringGrid1->DefaultColWidth(), 280);
    EXPECT_EQ(GridRow(form->StringGrid1, 0), (std::vector<std::string>{"Название района", "к-во микрорайонов"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 2), (std::vector<std::string>{"Ленинский", "5"}));

    Click(form->ListBox2, 0);
    EXPECT_EQ(Items(form->ListBox3), (std::vector<std::string>{"Лесная", "Мира"}));
    EXPECT_TRUE(Items(form->ListBox4).empty());
    EXPECT_EQ(GridRow(form->StringGrid1, 0), (std::vector<std::string>{"Название жэка", "Годовой бютжет"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 1), (std::vector<std::string>{"Жэк-1", "100"}));
    EXPECT_EQ(form->StringGrid1->Row(), 1);

    Click(form->ListBox3, 1);
    EXPECT_TRUE(Items(form->ListBox4).empty()) << "Мира has no houses";
    EXPECT_EQ(GridRow(form->StringGrid1, 0), (std::vector<std::string>{"Название улици", "Длина улици"}));
    EXPECT_EQ(form->StringGrid1->Row(), 2);

    Click(form->ListBox3, 0);
    // Keys compare as text, not as numbers: "10" comes before "2".
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2", "9"}));

    // Houses are the last level, so there is no further list to fill; the grid switches from two
    // columns of width 280 to five of 110.
    Click(form->ListBox4, 2);
    EXPECT_EQ(form->StringGrid1->ColCount(), 5);
    EXPECT_EQ(form->StringGrid1->DefaultColWidth(), 110);
    EXPECT_EQ(form->StringGrid1->RowCount(), 4);
    EXPECT_EQ(form->StringGrid1->Row(), 3);
    EXPECT_EQ(GridRow(form->StringGrid1, 0), (std::vector<std::string>{"Номер дома", "Вид постройки", "Год постройки",
                                                                       "Количество квартир", "Количество этажей"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 3), (std::vector<std::string>{"9", "кирпичный", "1960", "40", "5"}));
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2", "9"}));
    EXPECT_EQ(form->ListBox3->SelectedIndex(), 0);

    Click(form->ListBox1, 1);
    EXPECT_EQ(form->StringGrid1->ColCount(), 2) << "no trace of the house columns";
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(BrowseTest, AnotherOfficeEmptiesTheHousesAndKeepsTheSelectionsToTheLeft)
{
    Click(form->ListBox1, 1);
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 0);
    Click(form->ListBox4, 0);
    // Жэк-2 has no streets, so the street list ends up empty, and the houses must go with the
    // street they belonged to.
    Click(form->ListBox2, 1);
    EXPECT_TRUE(Items(form->ListBox3).empty());
    EXPECT_TRUE(Items(form->ListBox4).empty());
    EXPECT_EQ(form->ListBox1->SelectedIndex(), 1);
    EXPECT_EQ(form->ListBox2->SelectedIndex(), 1);
}

TEST_F(BrowseTest, ClicksWithoutASelectionToTheLeftDoNothing)
{
    Click(form->ListBox1, 1);
    Click(form->ListBox2, 0);
    Open();
    const auto gridRows = form->StringGrid1->RowCount();
    const auto offices = Items(form->ListBox2);
    // With no district selected, neither the street nor the office click can be resolved to an
    // entry; both end without a message and leave the office list and the grid's row count alone.
    Click(form->ListBox3, 0);
    Click(form->ListBox2, 0);
    EXPECT_EQ(Items(form->ListBox2), offices);
    EXPECT_EQ(form->StringGrid1->RowCount(), gridRows);
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(BrowseTest, StaleListsAfterCreateGiveAClearMessageChangeNothingAndShowTheNewDatabase)
{
    Click(form->ListBox1, 1);
    Click(form->ListBox2, 0);
    OpenDialog::SetNextAnswer(QString::fromStdString(Path("other.db")));
    form->N2->trigger();
    const auto bytes = AllBytes();
    // The office list still shows the old town. The click needs its district, does not find
    // Ленинский in other.db, names it in the message and refills the lists from the open database.
    Click(form->ListBox2, 0);
    EXPECT_NE(LastMessage().find("Ленинский"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("Списки обновлены"), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), bytes);
    EXPECT_EQ(form->ListBox1->Count(), 0) << "the lists show the new, empty database";
    EXPECT_EQ(form->ListBox2->Count(), 0);
    EXPECT_EQ(form->ListBox3->Count(), 0);
}

TEST_F(WindowTest, TheSelectedOneOfEqualNamesShowsItsOwnChildren)
{
    Create();
    AddDistrict("Центральный");
    Click(form->ListBox1, 0);
    AddOffice("старый");
    AddDistrict("Центральный");
    ASSERT_EQ(form->ListBox1->SelectedIndex(), 0) << "the new one goes first";
    // Index 0 is now the newer district, which has no offices yet. The place among equal names
    // tells the two apart; a lookup by name alone would give both rows the same children.
    Click(form->ListBox1, 0);
    EXPECT_TRUE(Items(form->ListBox2).empty());
    AddOffice("новый");
    Click(form->ListBox1, 1);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"старый"});
    EXPECT_EQ(form->StringGrid1->Row(), 2);
    Click(form->ListBox1, 0);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"новый"});
}

TEST_F(BrowseTest, EachClickLeavesOpenTheFilesItResolvedWith)
{
    const auto openFiles = [this] {
        const FileSet& files = form->Files;
        return std::vector<bool>{files.DistrictFile.IsOpen(), files.OfficeFile.IsOpen(), files.StreetFile.IsOpen(),
                                 files.HouseFile.IsOpen()};
    };
    ASSERT_EQ(openFiles(), (std::vector<bool>{false, false, false, false})) << "Открыть closes what it opened";
    Click(form->ListBox1, 1);
    // This click also fills the office list, yet only the district file stays open: a click leaves
    // open its own level's file and those of the levels above.
    EXPECT_EQ(openFiles(), (std::vector<bool>{true, false, false, false}));
    Click(form->ListBox2, 0);
    EXPECT_EQ(openFiles(), (std::vector<bool>{true, true, false, false}));
    Click(form->ListBox3, 0);
    EXPECT_EQ(openFiles(), (std::vector<bool>{true, true, true, false}));
    Click(form->ListBox4, 0);
    EXPECT_EQ(openFiles(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(BrowseTest, AHouseAnotherWindowDeletedLeavesTheListAndTheGridAsTheChainIsNow)
{
    Click(form->ListBox1, 1);
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 0);
    ASSERT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2", "9"}));

    // A second program on the same database deletes the last house.
    TForm1 other;
    OpenDialog::SetNextAnswer(QString::fromStdString(Path("town.db")));
    other.N3->trigger();
    // The same path as in the first window: Ленинский, Жэк-1, Лесная, then the house 9.
    other.ListBox1->UserSelect(1);
    other.ListBox2->UserSelect(0);
    other.ListBox3->UserSelect(0);
    other.ListBox4->UserSelect(2);
    other.N20->trigger();
    ASSERT_EQ(LastMessage(), "");

    // The clicked house is gone but its street still resolves, so unlike a missing district this
    // gives no message: the chain is read again, nothing is selected, and two houses plus the
    // heading make 3 rows.
    Click(form->ListBox4, 2);
    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"10", "2"}));
    EXPECT_EQ(form->ListBox4->SelectedIndex(), -1);
    EXPECT_EQ(form->StringGrid1->RowCount(), 3) << "the grid shows the chain as it is now";
}
