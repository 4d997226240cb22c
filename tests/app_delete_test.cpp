/*
 * Deletes entries through the window's menu actions at each level and checks the relinked chains,
 * the closed files, the lists and which slot the next add gets. A freed slot goes to the front of
 * its file's free chain, so later adds reuse slots in reverse order of release, and the tests
 * derive the expected slots from that rule. Two tests swap the open database under filled lists to
 * show that a delete stops before it writes when the selected entry is not there.
 */
#include "tests/window_fixture.h"

#include "store/chain.h"
#include "app/level_controls.h"
#include "store/level.h"
#include "store/slots.h"

#include <QAction>

#include <tuple>

namespace {

class DeleteTest : public WindowTest {
protected:
    QAction* DeleteItem(Level level)
    {
        QAction* items[] = {form->N17, form->N18, form->N19, form->N20};
        return items[IndexOf(level)];
    }

    void Add(Level level, const std::string& key)
    {
        switch (level) {
        case Level::District: AddDistrict(key); return;
        case Level::Office: AddOffice(key); return;
        case Level::Street: AddStreet(key); return;
        case Level::House: AddHouse(key); return;
        }
    }

    // One entry named "Верх" on every level above `level`, each selected by its add.
    void AddPathAbove(Level level)
    {
        // For District the loop returns at once and nothing is added.
        for (const Level upper : kLevels) {
            if (upper == level) {
                return;
            }
            Add(upper, "Верх");
        }
    }

    // The head of `level`'s chain under the first entry of every level above it.
    Slot HeadUnderFirsts(Level level)
    {
        // Starts at the district chain's head and takes the first entry's child link once for each
        // level above: not at all for District, three times for House. Needs an entry on every one
        // of those levels, as AddPathAbove leaves it.
        Slot head = RootHead(form->Files);
        for (std::size_t i = 0; i < IndexOf(level); ++i) {
            head = ReadBranch(FileOf(form->Files, LevelAt(i)), head).Child();
        }
        return head;
    }

    std::vector<std::string> StoredKeys(Level level)
    {
        const Slot head = HeadUnderFirsts(level);
        RecordFile& file = FileOf(form->Files, level);
        std::vector<std::string> keys;
        // Houses have a record type of their own, hence the separate walk.
        for (const std::string& key : level == Level::House ? HouseKeys(file, head) : BranchKeys(file, head)) {
            keys.push_back(U(key));
        }
        return keys;
    }

    // Reads by slot number, not along a chain, so it shows what now occupies a slot wherever that
    // entry is linked.
    std::string KeyAt(Level level, Slot slot)
    {
        RecordFile& file = FileOf(form->Files, level);
        file.Open(InfoOf(level).shape.size);
        const std::string key = level == Level::House ? ReadRecordAt<THouseRecord>(file, slot).Key()
                                                      : ReadRecordAt<TBranchRecord>(file, slot).Key();
        file.Close();
        return U(key);
    }

    void ExpectAllClosed() const
    {
        const FileSet& files = form->Files;
        EXPECT_FALSE(files.DistrictFile.IsOpen());
        EXPECT_FALSE(files.OfficeFile.IsOpen());
        EXPECT_FALSE(files.StreetFile.IsOpen());
        EXPECT_FALSE(files.HouseFile.IsOpen());
    }
};

// The slot a fresh set hands out first: 2 in the district file (slot 1 is the root), else 1.
Slot FirstSlot(Level level) { return level == Level::District ? 2 : 1; }

class DeleteAtRowTest : public DeleteTest, public ::testing::WithParamInterface<std::tuple<Level, int>> {};
class StaleListsTest : public DeleteTest, public ::testing::WithParamInterface<Level> {};

} // namespace

TEST_P(DeleteAtRowTest, RelinksTheChainClosesTheFilesAndTheNextAddTakesTheFreedSlot)
{
    const auto [level, row] = GetParam();
    Create();
    AddPathAbove(level);
    // Added in the order Б, А, В: their slots are first, first + 1, first + 2.
    Add(level, "Б");
    Add(level, "А");
    Add(level, "В");
    // Indexed by row of the sorted list: А, added second, has first + 1. For districts, whose
    // first slot is 2, this gives 3, 2, 4.
    const Slot slotOfRow[] = {FirstSlot(level) + 1, FirstSlot(level), FirstSlot(level) + 2};
    ListBox* list = ListOf(*form, level);
    ASSERT_EQ(Items(list), (std::vector<std::string>{"А", "Б", "В"}));
    Click(list, row);

    DeleteItem(level)->trigger();

    ASSERT_EQ(LastMessage(), "");
    std::vector<std::string> remaining{"А", "Б", "В"};
    remaining.erase(remaining.begin() + row);
    EXPECT_EQ(Items(list), remaining);
    EXPECT_EQ(list->SelectedIndex(), -1);
    // Has to come before StoredKeys and KeyAt, which use the window's own file objects.
    ExpectAllClosed();
    EXPECT_EQ(StoredKeys(level), remaining) << "the head and the predecessor relinked";

    // Taken after the delete: an equal size then shows that the add filled the freed slot and
    // appended nothing.
    const auto sizeBefore = ReadBytes(FileOf(form->Files, level).Path()).size();
    Add(level, "Г");
    EXPECT_EQ(KeyAt(level, slotOfRow[row]), "Г") << "the deleted entry's slot is reused";
    EXPECT_EQ(ReadBytes(FileOf(form->Files, level).Path()).size(), sizeBefore);
}

// Rows 0, 1 and 2 remove the head, a middle entry and the last one, so both the head link and a
// predecessor's link get relinked.
INSTANTIATE_TEST_SUITE_P(EveryLevelAndPlace, DeleteAtRowTest,
                         ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::Values(0, 1, 2)));

TEST_F(DeleteTest, TheOnlyDistrictLeavesAnEmptyListAndAnEmptyRoot)
{
    Create();
    AddDistrict("Центральный", "7");
    const std::vector<std::uint8_t> before = ReadBytes(form->Files.DistrictFile.Path());
    const auto record = [](const std::vector<std::uint8_t>& bytes, int slot) {
        const auto start = bytes.begin() + slot * TBranchRecord::kSize;
        return std::vector<std::uint8_t>(start, start + TBranchRecord::kSize);
    };

    form->N17->trigger();

    EXPECT_EQ(LastMessage(), "");
    EXPECT_TRUE(Items(form->ListBox1).empty());
    ExpectAllClosed();
    const std::vector<std::uint8_t> after = ReadBytes(form->Files.DistrictFile.Path());
    ASSERT_EQ(after.size(), before.size());
    // No link is stored as four FF bytes, the 32-bit value -1.
    const std::vector<std::uint8_t> noLink{0xFF, 0xFF, 0xFF, 0xFF};
    const auto rootNext = after.begin() + TBranchRecord::kSize + TBranchRecord::kNextOffset;
    EXPECT_EQ(std::vector<std::uint8_t>(rootNext, rootNext + 4), noLink);
    // Releasing pushes the slot onto the free chain: the old header moves into slot 2 and the
    // header's link then names slot 2, stored low byte first as 2, 0, 0, 0.
    EXPECT_EQ(record(after, 2), record(before, 0)) << "the released slot holds the old header";
    const auto headerNext = after.begin() + TBranchRecord::kNextOffset;
    EXPECT_EQ(std::vector<std::uint8_t>(headerNext, headerNext + 4), (std::vector<std::uint8_t>{2, 0, 0, 0}));
}

TEST_F(DeleteTest, ASubtreeLeavesTheViewsAloneAndItsSlotsAreReusedLastReleasedFirst)
{
    Create();
    AddDistrict("Центр");
    AddOffice("Жэк-1");    // office 1
    AddStreet("Лесная");   // street 1
    AddHouse("1");         // house 1
    AddHouse("2");         // house 2
    AddStreet("Мира");     // street 2
    AddHouse("3");         // house 3
    AddOffice("Жэк-2");    // office 2
    AddStreet("Садовая");  // street 3
    // Brings up Лесная with houses 1 and 2, so each list below the district has content that the
    // delete could wrongly clear.
    Click(form->ListBox1, 0);
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 0);
    ASSERT_EQ(LastMessage(), "");
    const auto offices = Items(form->ListBox2);
    const auto streets = Items(form->ListBox3);
    const auto houses = Items(form->ListBox4);
    const int gridRows = form->StringGrid1->RowCount();
    const auto gridRow = GridRow(form->StringGrid1, 1);
    const auto before = AllBytes();

    form->N17->trigger();

    ASSERT_EQ(LastMessage(), "");
    // Only the district list is refreshed; the lower lists and the grid keep showing the deleted
    // entries.
    EXPECT_TRUE(Items(form->ListBox1).empty());
    EXPECT_EQ(Items(form->ListBox2), offices);
    EXPECT_EQ(Items(form->ListBox3), streets);
    EXPECT_EQ(Items(form->ListBox4), houses);
    EXPECT_EQ(form->StringGrid1->RowCount(), gridRows);
    EXPECT_EQ(GridRow(form->StringGrid1, 1), gridRow);

    // Released H1 H2 S1 H3 S2 O1 S3 O2 D: each file hands out its last released slot first.
    AddDistrict("Новый");
    AddOffice("Жэк");
    AddStreet("Новая");
    AddHouse("7");
    AddHouse("8");
    ASSERT_EQ(LastMessage(), "");
    // The houses were released as 1, 2, 3, so their free chain runs 3, 2, 1: "7" takes 3 and "8"
    // takes 2.
    EXPECT_EQ(KeyAt(Level::District, 2), "Новый");
    EXPECT_EQ(KeyAt(Level::Office, 2), "Жэк");
    EXPECT_EQ(KeyAt(Level::Street, 3), "Новая");
    EXPECT_EQ(KeyAt(Level::House, 3), "7");
    EXPECT_EQ(KeyAt(Level::House, 2), "8");
    const auto after = AllBytes();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].size(), before[i].size()) << "file " << i << " grew while slots were free";
    }
}

TEST_F(DeleteTest, TheSelectedOfTwoEqualNamesGoesWithItsOwnChildren)
{
    Create();
    AddDistrict("Мир", "1");
    AddOffice("Первый");
    AddDistrict("Мир", "2"); // equal names: the newer one goes first
    AddOffice("Второй");
    // Index 1 is the older Мир, which owns Первый.
    Click(form->ListBox1, 1);
    ASSERT_EQ(Items(form->ListBox2), std::vector<std::string>{"Первый"});

    form->N17->trigger();

    ASSERT_EQ(LastMessage(), "");
    EXPECT_EQ(Items(form->ListBox1), std::vector<std::string>{"Мир"});
    // The names are equal, so the list cannot tell which district is left; the info "2" marks the
    // newer one.
    EXPECT_EQ(U(ReadBranch(form->Files.DistrictFile, RootHead(form->Files)).Info()), "2");
    Click(form->ListBox1, 0);
    EXPECT_EQ(Items(form->ListBox2), std::vector<std::string>{"Второй"});
    AddOffice("Третий");
    EXPECT_EQ(KeyAt(Level::Office, 1), "Третий") << "the deleted district's office was released";
}

TEST_P(StaleListsTest, ListsOfAnotherDatabaseStopWithAMessageBeforeAnyWrite)
{
    const Level level = GetParam();
    // other.db has "В" where the lists, filled from town.db, show "Б" selected: written as
    // is, the delete would take "В", the first name after "Б".
    Create("other.db");
    AddPathAbove(level);
    Add(level, "В");
    Create("town.db");
    AddPathAbove(level);
    Add(level, "Б");
    // Names the existing file again: its entries stay, while the lists still show those of
    // town.db. Верх is on the path in both, so the lookup fails only at the level being deleted.
    Create("other.db");
    const auto before = AllBytes();

    DeleteItem(level)->trigger();

    EXPECT_NE(LastMessage().find("\"Б\""), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before);
    EXPECT_EQ(Items(ListOf(*form, level)), std::vector<std::string>{"В"}) << "the lists show the open database now";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StaleListsTest, ::testing::ValuesIn(kLevels));

TEST_F(DeleteTest, ListsOfAnotherDatabaseOverAnEmptyChainStopWithAMessage)
{
    Create("town.db");
    AddDistrict("Б");
    Create("empty.db");
    const auto before = AllBytes();

    // The open chain has no entry at all, so the lookup must end with the message instead of
    // settling on a neighbour.
    form->N17->trigger();

    EXPECT_NE(LastMessage().find("\"Б\""), std::string::npos) << LastMessage();
    EXPECT_EQ(AllBytes(), before);
}

TEST_F(DeleteTest, AMissingSelectionEndsSilently)
{
    Create();
    AddDistrict("Центр");
    AddOffice("Жэк-1");
    AddStreet("Лесная");
    Click(form->ListBox2, 0); // empties the street list's selection
    const auto before = AllBytes();

    // The street list still has its item but no selection; unlike a stale entry, that ends without
    // a message.
    form->N19->trigger();
    form->N20->trigger();

    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(AllBytes(), before);
    EXPECT_EQ(Items(form->ListBox3), std::vector<std::string>{"Лесная"});
}
