/*
 * Checks which slots a delete releases, in what order it writes, how it relinks the chain, and
 * that a selection that does not match leaves the files unchanged. Most tests build a small
 * database in a temporary directory, delete through RunDelete, and then compare free chains,
 * remaining keys or whole file images. The write-order test also reads the calls recorded by the
 * fault file system and repeats the delete with the disk filling at successive writes.
 * ExpectSoundLinks closes many of the tests as a general check of live and free links.
 */
#include "store/chain.h"
#include "store/delete.h"
#include "tests/delete_fixture.h"
#include "store/io_error.h"
#include "store/slots.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

namespace {

// Gives each test a fresh copy of the example town on a disk that records its calls and can be
// made to fail.
class ExampleTownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDatabase(files, dir);
        town = BuildExampleTown(files);
    }

    // Row 1, because Адмиралтейский sorts before Центральный and holds row 0.
    void DeleteDistrictD() { RunDelete(files, Level::District, NoLink, {W("Центральный"), 1}); }

    // The slots below district d in the order of their release: the houses of a street before the
    // street, the streets of an office before the office, and the district last.
    std::vector<std::pair<Level, Slot>> ReleaseOrder() const
    {
        return {{Level::House, town.h1},  {Level::House, town.h2},  {Level::Street, town.s1},
                {Level::House, town.h3},  {Level::Street, town.s2}, {Level::Office, town.o1},
                {Level::Street, town.s3}, {Level::Office, town.o2}, {Level::District, town.d}};
    }

    TempDir dir;
    // Declared before `files`, which is constructed from it, and so also destroyed after it.
    FaultFileSystem disk;
    FileSet files{disk};
    ExampleTown town{};
};

// The release order across the four files shows through the write seam: the unlink is the
// first write, then each released slot gets its free image, in release order, and only then
// each file's header, once. A delete stopped before the headers has freed nothing: the slots
// whose images were written are lost, for reclaim, and every free chain is as it was.
TEST_F(ExampleTownTest, DeletingTheDistrictReleasesDepthFirstDescendantsBeforeEachRecord)
{
    const FileImages before = TakeImages(files);
    ASSERT_TRUE(FreeSlots(files).empty());
    const auto order = ReleaseOrder();

    // Drops the calls recorded while the town was built, so that call 1 belongs to the delete.
    disk.Reset();
    DeleteDistrictD();
    std::vector<std::pair<Level, Slot>> written;
    for (long call = 1; call <= disk.Calls(); ++call) {
        for (const Level level : kLevels) {
            // The path in the call name tells the level, and the byte offset divided by that
            // level's record size gives the slot.
            if (disk.CallName(call) == "WriteAt " + FileOf(files, level).Path()) {
                const auto size = static_cast<std::uint64_t>(InfoOf(level).shape.size);
                written.emplace_back(level, static_cast<Slot>(disk.CallOffset(call) / size));
            }
        }
    }
    // For this town that is 1 unlink, 9 free images, 4 headers and 1 holder, 15 writes in all.
    ASSERT_EQ(written.size(), 1 + order.size() + kLevelCount + 1) << "unlink, images, headers, holder";
    // District a precedes d in the chain, so the unlink rewrites a's record and not the root.
    EXPECT_EQ(written.front(), std::make_pair(Level::District, town.a)) << "the unlink comes first";
    EXPECT_EQ(std::vector(written.begin() + 1, written.begin() + 1 + static_cast<long>(order.size())), order);
    // Entries 10 to 13 of the list. Collecting them in a set leaves the order among the headers
    // open, while four distinct members in four writes prove that each was written once.
    const std::set<std::pair<Level, Slot>> headers(written.begin() + 1 + static_cast<long>(order.size()),
                                                    written.end() - 1);
    EXPECT_EQ(headers, (std::set<std::pair<Level, Slot>>{{Level::District, kHeaderSlot},
                                                          {Level::Office, kHeaderSlot},
                                                          {Level::Street, kHeaderSlot},
                                                          {Level::House, kHeaderSlot}}));

    // Between 1 and 10 writes are let through. At `released` 9 the unlink and all nine images pass
    // and the first header write fails, so even then no free chain has changed.
    for (size_t released = 0; released <= order.size(); ++released) {
        RestoreImages(files, before);
        {
            WriteFault fault(disk, static_cast<long>(1 + released));
            EXPECT_THROW(DeleteDistrictD(), IoError) << released;
        }
        EXPECT_TRUE(FreeSlots(files).empty()) << "after " << released << " releases";
        ExpectSoundLinks(files);
    }
}

TEST_F(ExampleTownTest, FreeChainsStartWithTheLastReleasedSlotFollowedByTheSlotsFreeBefore)
{
    // Adds and deletes a house outside district d first, so that the house file's free chain is
    // not empty when the district goes.
    const Slot earlierHouse = AddNamedEntry(files, Level::House, town.zStreet, "8");
    RunDelete(files, Level::House, town.zStreet, {"8", 0});
    ASSERT_EQ(FreeChain(files.HouseFile, kHouseShape), std::vector<Slot>{earlierHouse});

    DeleteDistrictD();

    // The houses are released as h1, h2, h3, each going to the front, so they read back in
    // reverse, with the slot freed earlier still at the end.
    EXPECT_EQ(FreeChain(files.HouseFile, kHouseShape), (std::vector<Slot>{town.h3, town.h2, town.h1, earlierHouse}));
    EXPECT_EQ(FreeChain(files.StreetFile, kBranchShape), (std::vector<Slot>{town.s3, town.s2, town.s1}));
    EXPECT_EQ(FreeChain(files.OfficeFile, kBranchShape), (std::vector<Slot>{town.o2, town.o1}));
    EXPECT_EQ(FreeChain(files.DistrictFile, kBranchShape), std::vector<Slot>{town.d});
    EXPECT_EQ(ChainKeys(files, Level::District, NoLink), (std::vector<std::string>{W("Адмиралтейский"), W("Южный")}));
    ExpectSoundLinks(files);
}

TEST_F(ExampleTownTest, AddsAfterTheDeleteTakeTheReleasedSlotsAndNoFileGrowsUntilItsFreeChainIsUsedUp)
{
    DeleteDistrictD();
    // For each level, a live parent in district z and the released slots in the order in which
    // adds should take them, which is the free chain from its front.
    const std::vector<std::tuple<Level, Slot, std::vector<Slot>>> reuse{
        {Level::House, town.zStreet, {town.h3, town.h2, town.h1}},
        {Level::Street, town.zOffice, {town.s3, town.s2, town.s1}},
        {Level::Office, town.z, {town.o2, town.o1}},
        {Level::District, NoLink, {town.d}},
    };
    for (const auto& [level, parent, slots] : reuse) {
        const std::string path = FileOf(files, level).Path();
        const size_t size = ReadBytes(path).size();
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(AddNamedEntry(files, level, parent, "new " + std::to_string(i)), slots[i]);
            EXPECT_EQ(ReadBytes(path).size(), size);
        }
        // The free chain is used up now, so this entry goes to the old end of the file: its slot
        // times the record size equals the old size, and the file grows by exactly one record.
        const Slot grown = AddNamedEntry(files, level, parent, "new last");
        EXPECT_EQ(static_cast<size_t>(grown) * static_cast<size_t>(InfoOf(level).shape.size), size);
        EXPECT_EQ(ReadBytes(path).size(), size + static_cast<size_t>(InfoOf(level).shape.size));
    }
    ExpectSoundLinks(files);
}

TEST_F(ExampleTownTest, DeletingAnEntryReleasesOnlyItsOwnSubtree)
{
    RunDelete(files, Level::Street, town.o1, {W("Лесная"), 0});

    EXPECT_EQ(FreeChain(files.HouseFile, kHouseShape), (std::vector<Slot>{town.h2, town.h1}));
    EXPECT_EQ(FreeChain(files.StreetFile, kBranchShape), std::vector<Slot>{town.s1});
    // The sibling street, its house and the house of another district must all be left in place.
    EXPECT_EQ(ChainKeys(files, Level::Street, town.o1), std::vector<std::string>{W("Мира")});
    EXPECT_EQ(ChainKeys(files, Level::House, town.s2), std::vector<std::string>{"3"});
    EXPECT_EQ(ChainKeys(files, Level::House, town.aStreet), std::vector<std::string>{"7"});
    ExpectSoundLinks(files);
}

// A chain to build, the entry to delete from it and the keys that should stay. `index` serves both
// as the position in `names` and as the selected row, so `names` must be listed in sorted order.
struct RelinkCase {
    const char* label;
    std::vector<std::string> names;
    int index;
    std::vector<std::string> left;
};

void PrintTo(const RelinkCase& relink, std::ostream* out) { *out << relink.label; }

// Joins level and label into a test name such as OfficeMiddle. The level names must stay in the
// order of IndexOf.
std::string PrintRelink(const ::testing::TestParamInfo<std::tuple<Level, RelinkCase>>& info)
{
    static const char* const levelNames[] = {"District", "Office", "Street", "House"};
    return std::string(levelNames[IndexOf(std::get<0>(info.param))]) + std::get<1>(info.param).label;
}

class RelinkTest : public ::testing::TestWithParam<std::tuple<Level, RelinkCase>> {};

// Each entry has a child where its level has one, so the delete also releases below it.
TEST_P(RelinkTest, TheChainKeepsTheOthersAndTheHolderIsWrittenAtOnceOnlyWhenTheHeadGoes)
{
    const auto& [level, relink] = GetParam();
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot parent = MakeParentFor(files, level);
    std::vector<Slot> slots;
    for (const std::string& name : relink.names) {
        slots.push_back(AddNamedEntry(files, level, parent, name));
        if (level != Level::House) {
            AddNamedEntry(files, ChildLevel(level), slots.back(), "child of " + name);
        }
    }
    const Slot deleted = slots[static_cast<size_t>(relink.index)];
    const TBranchRecord holderBefore = HolderRecord(files, level, parent);
    const Slot headBefore = StoredHead(files, level, parent);

    // Calls the delete routine without RunDelete's frame, whose own write-back would hide whether
    // the routine had stored the new head.
    OpenAll(files);
    Slot head = headBefore;
    DeleteAt(files, level, parent, head, {relink.names[static_cast<size_t>(relink.index)], relink.index});
    CloseAll(files);

    // Before the caller writes anything back, the stored head already is the new one.
    EXPECT_EQ(StoredHead(files, level, parent), head);
    // Only deleting row 0 moves the head. In the other cases the holder's record must come back
    // equal to the one read before the delete.
    if (relink.index == 0) {
        EXPECT_NE(head, headBefore);
    } else {
        EXPECT_EQ(head, headBefore);
        EXPECT_EQ(HolderRecord(files, level, parent), holderBefore) << "written although the head stayed";
    }
    EXPECT_EQ(ChainKeys(files, level, parent), relink.left);
    const auto free = FreeChain(FileOf(files, level), InfoOf(level).shape);
    ASSERT_TRUE(free.has_value());
    // No slot of this file was free before, and the children lie in another file, so the deleted
    // entry must lead the free chain.
    EXPECT_EQ(free->front(), deleted);
    ExpectSoundLinks(files);
}

// Four levels times four positions give 16 tests. "Only" covers the chain that becomes empty,
// where the new head is NoLink.
INSTANTIATE_TEST_SUITE_P(
    EveryLevel, RelinkTest,
    ::testing::Combine(::testing::Values(Level::District, Level::Office, Level::Street, Level::House),
                       ::testing::Values(RelinkCase{"Only", {"a"}, 0, {}},
                                         RelinkCase{"Head", {"a", "b", "c"}, 0, {"b", "c"}},
                                         RelinkCase{"Middle", {"a", "b", "c"}, 1, {"a", "c"}},
                                         RelinkCase{"Last", {"a", "b", "c"}, 2, {"a", "b"}})),
    PrintRelink);

// Two streets named Мира, each with its own house: the selected row decides which one goes.
class EqualNamesTest : public ::testing::TestWithParam<int> {};

TEST_P(EqualNamesTest, TheSelectedOneOfEqualNamesIsDeletedWithItsOwnHouses)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot office = MakeParentFor(files, Level::Street);
    const Slot older = AddNamedEntry(files, Level::Street, office, W("Мира"));
    AddNamedEntry(files, Level::House, older, "older");
    const Slot newer = AddNamedEntry(files, Level::Street, office, W("Мира"));
    AddNamedEntry(files, Level::House, newer, "newer");
    // The street added last stands first among equal names.
    const int row = GetParam();
    // Row 0 is the newer street and row 1 the older one, so the two parameters must free different
    // slots.
    const Slot chosen = row == 0 ? newer : older;
    const Slot kept = row == 0 ? older : newer;

    RunDelete(files, Level::Street, office, {W("Мира"), row});

    EXPECT_EQ(StoredHead(files, Level::Street, office), kept);
    // The names of the houses show that the kept street still has its own child chain and not that
    // of its namesake.
    EXPECT_EQ(ChainKeys(files, Level::House, kept), std::vector<std::string>{row == 0 ? "older" : "newer"});
    EXPECT_EQ(FreeChain(files.StreetFile, kBranchShape), std::vector<Slot>{chosen});
    ExpectSoundLinks(files);
}

INSTANTIATE_TEST_SUITE_P(BothRows, EqualNamesTest, ::testing::Values(0, 1));

struct MismatchCase {
    const char* label;
    Level level;
    Selected selected;
};

void PrintTo(const MismatchCase& mismatch, std::ostream* out) { *out << mismatch.label; }

class SelectionMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

// The name and the row must agree on one entry; neither is enough alone.
TEST_P(SelectionMismatchTest, ARowThatDoesNotCarryTheNameThrowsAndWritesNothing)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Level level = GetParam().level;
    const Slot parent = MakeParentFor(files, level);
    for (const char* name : {"a", "b", "c"}) {
        const Slot slot = AddNamedEntry(files, level, parent, name);
        if (level != Level::House) {
            AddNamedEntry(files, ChildLevel(level), slot, "child");
        }
    }
    const FileImages before = TakeImages(files);

    EXPECT_THROW(RunDelete(files, level, parent, GetParam().selected), SelectionMismatch);

    // Comparing whole images also covers RunCommand: its write-back of the holder must not have
    // changed a byte after the throw.
    EXPECT_EQ(TakeImages(files), before);
}

// The chain is a, b, c at rows 0 to 2. So "c" at row 1 meets b, "bb" is nowhere, row 3 lies just
// past the end, -1 stands for no selected row, and "a" at row 2 meets c although row 0 carries it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionMismatchTest,
    ::testing::Values(MismatchCase{"OtherNameAtTheRow", Level::District, {"c", 1}},
                      MismatchCase{"NameNotInTheChain", Level::Office, {"bb", 1}},
                      MismatchCase{"RowPastTheEnd", Level::Street, {"c", 3}},
                      MismatchCase{"NoRow", Level::House, {"a", -1}},
                      MismatchCase{"NameCarriedByAnotherRow", Level::House, {"a", 2}}),
    [](const auto& testParam) { return std::string(testParam.param.label); });

TEST(DeleteFromEmptyChain, ThrowsSelectionMismatchAndWritesNothing)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    // The new street has no houses, so its chain is empty and not even row 0 exists.
    const Slot street = MakeParentFor(files, Level::House);
    const FileImages before = TakeImages(files);

    EXPECT_THROW(RunDelete(files, Level::House, street, {"1", 0}), SelectionMismatch);

    EXPECT_EQ(TakeImages(files), before);
}

} // namespace
