/*
 * Runs the window's add commands and checks the result both in the lists and grid and in the
 * database files, which are read through separate file objects or as raw bytes. Each test starts
 * on a newly created town.db and fills it from the top level down, since an entry is linked below
 * the one selected to its left. Slots are predictable there: new records take 2, 3, 4 in the
 * district file and 1, 2, 3 in the others, so tests name slots directly.
 */
#include "tests/window_fixture.h"

#include "store/chain.h"
#include "store/slots.h"

#include <QLineEdit>

namespace {

// The slots whose bytes differ between two images of a file (slots past the shorter end count
// as changed).
std::vector<int> ChangedSlots(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                              int recordSize)
{
    std::vector<int> changed;
    // Sized by the longer image, so an appended record is seen: with 296-byte records, 888 bytes
    // before and 1184 after give 4 slots, and slot 3 is reported because it ends past the first
    // image.
    const size_t records = std::max(before.size(), after.size()) / static_cast<size_t>(recordSize);
    for (size_t slot = 0; slot < records; ++slot) {
        const size_t from = slot * static_cast<size_t>(recordSize);
        const size_t to = from + static_cast<size_t>(recordSize);
        // The length checks must come first: they keep std::equal from reading past the end of the
        // shorter image.
        if (to > before.size() || to > after.size() ||
            !std::equal(before.begin() + static_cast<long>(from), before.begin() + static_cast<long>(to),
                        after.begin() + static_cast<long>(from))) {
            changed.push_back(static_cast<int>(slot));
        }
    }
    return changed;
}

class AddTest : public WindowTest {
protected:
    void SetUp() override { Create(); }

    TBranchRecord Branch(const std::string& fileName, Slot slot)
    {
        RecordFile file;
        file.Name(Path(fileName));
        return ReadBranch(file, slot);
    }

    std::vector<std::string> DistrictKeys()
    {
        FileSet files;
        files.AssignNames(DeriveFileNames(Path("town.db")));
        std::vector<std::string> keys;
        for (const auto& key : BranchKeys(files.DistrictFile, RootHead(files))) {
            keys.push_back(U(key));
        }
        return keys;
    }
};

} // namespace

TEST_F(AddTest, AddingToEmptyChainsLinksTheHeadAndSelectsTheOnlyItem)
{
    AddDistrict("Центральный", "12");
    // Slot 0 heads the free chain and slot 1 is the root, so the first district gets slot 2.
    EXPECT_EQ(Branch("town.db", kRootSlot).Next(), 2);
    const TBranchRecord district = Branch("town.db", 2);
    EXPECT_EQ(U(district.Name()), "Центральный");
    EXPECT_EQ(U(district.Info()), "12");
    EXPECT_EQ(district.Next(), NoLink);
    EXPECT_EQ(district.Child(), NoLink);
    EXPECT_EQ(Items(form->ListBox1), std::vector<std::string>{"Центральный"});
    EXPECT_EQ(form->ListBox1->SelectedIndex(), 0);
    // Row 0 holds the headings, so one item makes two rows and list index 0 is grid row 1.
    EXPECT_EQ(form->StringGrid1->RowCount(), 2);
    EXPECT_EQ(form->StringGrid1->Row(), 1);

    Click(form->ListBox1, 0);
    AddOffice("Жэк-1", "1000");
    EXPECT_EQ(Branch("town.db", 2).Child(), 1) << "the office file hands out slot 1 first";
    EXPECT_EQ(form->ListBox2->SelectedIndex(), 0);
    EXPECT_EQ(GridRow(form->StringGrid1, 1), (std::vector<std::string>{"Жэк-1", "1000"}));

    Click(form->ListBox2, 0);
    AddStreet("Лесная", "2 км");
    // Links between levels are slot numbers in the next level's file: this 1 is a slot of the
    // street file.
    EXPECT_EQ(Branch("town.wec", 1).Child(), 1);
    Click(form->ListBox3, 0);
    AddHouse("7", "кирпичный", "1961", "48", "5");
    EXPECT_EQ(Branch("town.ulc", 1).Child(), 1);
    EXPECT_EQ(Items(form->ListBox4), std::vector<std::string>{"7"});
    EXPECT_EQ(form->ListBox4->SelectedIndex(), 0);
    EXPECT_EQ(form->StringGrid1->ColCount(), 5);
    EXPECT_EQ(GridRow(form->StringGrid1, 1), (std::vector<std::string>{"7", "кирпичный", "1961", "48", "5"}));
    EXPECT_EQ(form->StringGrid1->Row(), 1);
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(AddTest, NewNamesTakeTheirPlaceInByteOrderAndAreSelected)
{
    struct Case {
        const char* name;
        std::vector<std::string> expected;
        int selected;
    };
    // The cases build on one another, so their order matters. The second "Мира" goes before the
    // first and takes index 1; the empty name sorts ahead of the rest and moves them down by one.
    const Case cases[] = {
        {"Мира", {"Мира"}, 0},
        {"Лесная", {"Лесная", "Мира"}, 0},
        {"Садовая", {"Лесная", "Мира", "Садовая"}, 2},
        {"Мира", {"Лесная", "Мира", "Мира", "Садовая"}, 1},
        {"", {"", "Лесная", "Мира", "Мира", "Садовая"}, 0},
        {"Ёлочная", {"", "Ёлочная", "Лесная", "Мира", "Мира", "Садовая"}, 1},
    };
    for (const Case& c : cases) {
        AddDistrict(c.name);
        EXPECT_EQ(Items(form->ListBox1), c.expected) << c.name;
        EXPECT_EQ(form->ListBox1->SelectedIndex(), c.selected) << c.name;
        EXPECT_EQ(form->StringGrid1->Row(), c.selected + 1) << c.name;
        EXPECT_EQ(DistrictKeys(), c.expected) << c.name;
    }
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(AddTest, AnOverLongNameIsStoredCutAndStillSelected)
{
    AddDistrict("Б");
    // Ten characters more than a stored name keeps, so the stored key differs from the typed text,
    // and a selection that searched for the typed text would find no item.
    const std::string longName(40, 'A');
    AddDistrict(longName);
    EXPECT_EQ(Items(form->ListBox1), (std::vector<std::string>{std::string(30, 'A'), "Б"}));
    EXPECT_EQ(form->ListBox1->SelectedIndex(), 0);
    EXPECT_EQ(form->StringGrid1->Row(), 1);
    const auto bytes = ReadBytes(Path("town.db"));
    const size_t slot3 = 3 * TBranchRecord::kSize;
    // The record begins with the name's length byte; "Б" took slot 2, so the long name is in slot
    // 3.
    EXPECT_EQ(bytes[slot3], 30);
    EXPECT_EQ(form->Edit1->text().toStdString(), longName) << "the edit keeps what was typed";
}

TEST_F(AddTest, AFreedSlotIsReusedAndTheFileDoesNotGrow)
{
    AddDistrict("А");
    AddDistrict("Б");
    AddDistrict("В");
    {
        FileSet files;
        files.AssignNames(DeriveFileNames(Path("town.db")));
        files.DistrictFile.Open(TBranchRecord::kSize);
        TBranchRecord first = ReadRecordAt<TBranchRecord>(files.DistrictFile, 2);
        TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
        // Takes "А" out by hand: the root pointed to slot 2 and now points to slot 3. The link has
        // to be read before ReleaseSlot, which overwrites the released record.
        root.SetNext(first.Next());
        WriteRecordAt(files.DistrictFile, kRootSlot, root);
        ReleaseSlot(files.DistrictFile, kBranchShape, 2);
        files.DistrictFile.Close();
    }
    // Measured after the release, so an equal size later shows that slot 5 was not appended.
    const auto size = ReadBytes(Path("town.db")).size();
    AddDistrict("Г");
    EXPECT_EQ(ReadBytes(Path("town.db")).size(), size);
    EXPECT_EQ(U(Branch("town.db", 2).Name()), "Г");
    EXPECT_EQ(Branch("town.db", 0).Next(), NoLink) << "the free chain is used up";
    EXPECT_EQ(DistrictKeys(), (std::vector<std::string>{"Б", "В", "Г"}));
}

TEST_F(AddTest, AddingAStreetOrAHouseWritesOnlyItsOwnLevelAndTheDirectParent)
{
    AddDistrict("Центральный");
    Click(form->ListBox1, 0);
    AddOffice("Жэк-1");
    Click(form->ListBox2, 0);
    AddStreet("Лесная");
    AddStreet("Садовая");
    Click(form->ListBox3, 0);
    AddHouse("1");
    AddHouse("3");

    const auto districts = ReadBytes(Path("town.db"));
    auto offices = ReadBytes(Path("town.wec"));
    auto streets = ReadBytes(Path("town.ulc"));
    // "Мира" falls between "Лесная" in slot 1 and "Садовая" in slot 2 and is appended as slot 3,
    // so slot 1 is relinked while slot 2 stays as it was.
    AddStreet("Мира");
    EXPECT_EQ(ReadBytes(Path("town.db")), districts);
    EXPECT_EQ(ChangedSlots(offices, ReadBytes(Path("town.wec")), 296), std::vector<int>{}) << "the head stays Лесная";
    EXPECT_EQ(ChangedSlots(streets, ReadBytes(Path("town.ulc")), 296), (std::vector<int>{1, 3}))
        << "the predecessor Лесная and the new record";

    offices = ReadBytes(Path("town.wec"));
    streets = ReadBytes(Path("town.ulc"));
    const auto houses = ReadBytes(Path("town.kvr"));
    // The add left "Мира" selected; without this click the house would go under it and slot 3 of
    // the street file would change instead.
    Click(form->ListBox3, 0);
    // "0" sorts before "1", so it becomes the head of the chain and the street's child link has to
    // change; the existing houses keep their bytes.
    AddHouse("0");
    EXPECT_EQ(ReadBytes(Path("town.db")), districts);
    EXPECT_EQ(ReadBytes(Path("town.wec")), offices);
    EXPECT_EQ(ChangedSlots(streets, ReadBytes(Path("town.ulc")), 296), std::vector<int>{1}) << "the street's new head";
    EXPECT_EQ(ChangedSlots(houses, ReadBytes(Path("town.kvr")), 1280), std::vector<int>{3});
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(AddTest, TheOfficeAddWithoutADistrictOnlyRemembersTheBudget)
{
    AddDistrict("Центральный");
    // Reopening leaves no district selected, which is what stops the add.
    Open();
    const auto offices = ReadBytes(Path("town.wec"));
    form->ComboBox2->clear();
    AddOffice("Жэк-1", "5000");
    EXPECT_EQ(ReadBytes(Path("town.wec")), offices);
    EXPECT_EQ(ReadBytes(Path("cb2.txt")), (std::vector<std::uint8_t>{'5', '0', '0', '0', '\r', '\n'}));
    ASSERT_EQ(form->ComboBox2->count(), 1);
    EXPECT_EQ(form->ComboBox2->itemText(0).toStdString(), "5000");
    EXPECT_TRUE(Items(form->ListBox2).empty());
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(AddTest, TheHouseAddWithoutAStreetTouchesNothing)
{
    AddDistrict("Центральный");
    Click(form->ListBox1, 0);
    AddOffice("Жэк-1");
    Click(form->ListBox2, 0);
    const auto houses = ReadBytes(Path("town.kvr"));
    // The values are filled in, so an add that remembered them before checking for a street would
    // create the files asserted absent below.
    AddHouse("1", "кирпичный", "1950");
    EXPECT_EQ(ReadBytes(Path("town.kvr")), houses);
    EXPECT_FALSE(FileExists(Path("cb1.txt")));
    EXPECT_FALSE(FileExists(Path("cb3.txt")));
    EXPECT_FALSE(FileExists(Path("cb4.txt")));
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(AddTest, AddingBelowAFreshlyAddedParentStopsBeforeTakingASlot)
{
    AddDistrict("Центральный");
    Click(form->ListBox1, 0);
    AddOffice("Жэк-1");
    Click(form->ListBox2, 0);
    AddDistrict("Заречный");
    ASSERT_EQ(form->ListBox1->SelectedIndex(), 0) << "Заречный is selected, Жэк-1 is still shown";
    const auto offices = ReadBytes(Path("town.wec"));
    const auto streets = ReadBytes(Path("town.ulc"));
    // The add looks for "Жэк-1" below "Заречный", which has no offices, and stops with a message
    // naming the entry it missed. The equal files show that no slot was taken and no link changed.
    AddStreet("Лесная");
    EXPECT_NE(LastMessage().find("Жэк-1"), std::string::npos) << LastMessage();
    EXPECT_EQ(ReadBytes(Path("town.wec")), offices);
    EXPECT_EQ(ReadBytes(Path("town.ulc")), streets);
}

TEST_F(AddTest, AWholeTownEnteredThroughTheWindowReadsBackThroughTheLists)
{
    const std::vector<std::string> districts = {"Заречный", "Ленинский"};
    const std::vector<std::string> offices = {"Жэк-1", "Жэк-2"};
    const std::vector<std::string> streets = {"Лесная", "Мира", "Садовая"};
    const std::vector<std::string> houses = {"1", "12а", "12/2"};
    for (const auto& district : districts) {
        AddDistrict(district, "3");
        // The add places the entry in sorted order, so its index is read back instead of being
        // taken from the loop.
        Click(form->ListBox1, form->ListBox1->SelectedIndex());
        for (const auto& office : offices) {
            AddOffice(office, "100");
            Click(form->ListBox2, form->ListBox2->SelectedIndex());
            for (const auto& street : streets) {
                AddStreet(street, "1 км");
                Click(form->ListBox3, form->ListBox3->SelectedIndex());
                for (const auto& house : houses) {
                    AddHouse(house, "панельный", "1980", "60", "9");
                }
                Click(form->ListBox2, form->ListBox2->SelectedIndex());
            }
            Click(form->ListBox1, form->ListBox1->SelectedIndex());
        }
    }
    ASSERT_EQ(LastMessage(), "");

    // Reopening makes the lists come from the files, not from what the adds left on screen.
    Open();
    ASSERT_EQ(Items(form->ListBox1), districts);
    for (int d = 0; d < 2; ++d) {
        Click(form->ListBox1, d);
        ASSERT_EQ(Items(form->ListBox2), offices);
        for (int o = 0; o < 2; ++o) {
            Click(form->ListBox2, o);
            ASSERT_EQ(Items(form->ListBox3), streets);
            for (int s = 0; s < 3; ++s) {
                Click(form->ListBox3, s);
                // Entered as 1, 12а, 12/2 but listed by byte value, where the slash comes before
                // the letter; index 2 is therefore 12а, in grid row 3.
                EXPECT_EQ(Items(form->ListBox4), (std::vector<std::string>{"1", "12/2", "12а"}));
                Click(form->ListBox4, 2);
                EXPECT_EQ(GridRow(form->StringGrid1, 3), (std::vector<std::string>{"12а", "панельный", "1980", "60", "9"}));
            }
        }
    }
    // Twelve streets repeat the same three numbers. The literal has 15 bytes because its "а" takes
    // two in UTF-8; on disk the lines take 3 + 5 + 6 = 14, hence the minus 1.
    EXPECT_EQ(ReadBytes(Path("cb1.txt")).size(), std::string("1\r\n12а\r\n12/2\r\n").size() - 1)
        << "each number remembered once (а is one byte on disk)";
    EXPECT_EQ(LastMessage(), "");
}
