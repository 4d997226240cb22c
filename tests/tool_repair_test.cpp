/*
 * Builds a small town on disk, damages one link or name in it, repairs it into a second database
 * and checks what was carried over and what was reported. The fixture keeps the slot of nearly
 * each record it adds, so a test can overwrite exactly one link in one file with SetLink. Repair()
 * then turns town.db into new.db and compares the source files' bytes before and after. Results
 * are read back through CheckDatabase summaries, the list of skipped links, a CSV export or the
 * tool's own output.
 */
#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/command_line.h"
#include "tools/export.h"
#include "tools/repair.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// District Д with offices Жэк 1 (streets Лесная with houses 1, 2, 3, and Садовая) and Жэк 2;
// each case damages one link, and repair must carry every entry it can reach once.
class RepairTest : public ::testing::Test {
protected:
    RepairTest()
    {
        CreateDatabase(files, dir);
        district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Д")));
        first = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк 1")));
        second = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк 2")));
        street = AddRecordUnder(files, Level::Street, first, MakeBranch(W("Лесная")));
        AddRecordUnder(files, Level::Street, first, MakeBranch(W("Садовая")));
        // House 1 ends up at the head of the chain and house 3 at its end. The loop and cut cases
        // below rely on houses[0] and houses[2] being those two.
        for (const char* number : {"1", "2", "3"}) {
            houses.push_back(AddRecordUnder(files, Level::House, street, MakeHouse(number)));
        }
    }

    // Takes the bytes of all four source files around the call, since a repair must only read
    // them. A test calls this once: new.db exists afterwards, and the last test shows that the
    // tool refuses to repair onto an existing database.
    RepairOutcome Repair()
    {
        const auto before = AllFiles();
        RepairOutcome outcome = RepairDatabase(dir.File("town.db"), dir.File("new.db"));
        EXPECT_EQ(AllFiles(), before) << "the damaged database was written";
        return outcome;
    }

    std::vector<std::vector<std::uint8_t>> AllFiles() const
    {
        return {ReadBytes(files.DistrictFile.Path()), ReadBytes(files.OfficeFile.Path()),
                ReadBytes(files.StreetFile.Path()), ReadBytes(files.HouseFile.Path())};
    }

    // The export is UTF-8, so tests can search it with plain literals, while names going into
    // records pass through W first.
    std::string NewTown() const
    {
        std::ostringstream out;
        ExportDatabase(dir.File("new.db"), ExportFormat::Csv, out);
        return out.str();
    }

    TempDir dir;
    FileSet files;
    Slot district = NoLink;
    Slot first = NoLink;
    Slot second = NoLink;
    Slot street = NoLink;
    std::vector<Slot> houses;
};

// Жэк 2 has no streets of its own, so its child link is pointed at Лесная, the head of the chain
// under Жэк 1. The first office reaches the chain first and keeps it; the second office's link is
// the one listed. Following both would give four streets instead of two.
TEST_F(RepairTest, TwoOfficesSharingAStreetChainKeepItOnceUnderTheFirst)
{
    SetLink(files.OfficeFile.Path(), kBranchShape, second, TBranchRecord::kChildOffset, street);
    ASSERT_FALSE(CheckDatabase(dir.File("town.db")).problems.empty());
    const RepairOutcome outcome = Repair();
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_EQ(outcome.skipped[0].file, files.OfficeFile.Path());
    EXPECT_EQ(outcome.skipped[0].slot, second);
    EXPECT_EQ(CheckDatabase(dir.File("new.db")).Summary(),
              "districts=1 offices=2 streets=2 houses=3 free=0 lost=0 problems=0");
    EXPECT_EQ((LevelCounts{1, 2, 2, 3}), outcome.salvaged);
}

// Each damaged link ends its chain; the entries before it stay, the link is listed.
struct DamagedLink {
    // Becomes the name of the test instance, so it may hold only letters, digits and underscores.
    const char* what;
    Level level;
    int offset;
    int record; // 0: the first office / Лесная / house 1; 2: house 3
    Slot value; // -2: the first house (a loop)
    // Expected summary of the repaired database, not of the damaged one.
    const char* summary;
};

class RepairDamagedLinkTest : public RepairTest, public ::testing::WithParamInterface<DamagedLink> {};

TEST_P(RepairDamagedLinkTest, CarriesWhatComesBeforeTheDamageAndListsTheLink)
{
    const DamagedLink& link = GetParam();
    // Only the house cases use record; an office or street case damages the link of Жэк 1 or
    // Лесная.
    const Slot holder = link.level == Level::Office   ? first
                        : link.level == Level::Street ? street
                                                      : houses[static_cast<std::size_t>(link.record)];
    // The table is built before any fixture exists and cannot know a real slot, so the loop marker
    // is turned into house 1's slot here.
    const Slot value = link.value == -2 ? houses[0] : link.value;
    SetLink(FileOf(files, link.level).Path(), InfoOf(link.level).shape, holder, link.offset, value);
    const RepairOutcome outcome = Repair();
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_EQ(outcome.skipped[0].slot, holder);
    EXPECT_EQ(CheckDatabase(dir.File("new.db")).Summary(), link.summary);
}

// The counts follow from where the chain is cut. Breaking the next link of Жэк 1 loses Жэк 2, so
// offices=1. Breaking Лесная's child link loses its three houses, but its next link still leads to
// Садовая, so streets=2. With -7 after house 1 only that house is left, while a loop from house 3
// back to house 1 costs nothing, as all three were already carried.
INSTANTIATE_TEST_SUITE_P(
    Links, RepairDamagedLinkTest,
    ::testing::Values(
        DamagedLink{"OfficeNextOnTheHeader", Level::Office, TBranchRecord::kNextOffset, 0, 0,
                    "districts=1 offices=1 streets=2 houses=3 free=0 lost=0 problems=0"},
        DamagedLink{"StreetChildPastTheEnd", Level::Street, TBranchRecord::kChildOffset, 0, 1000,
                    "districts=1 offices=2 streets=2 houses=0 free=0 lost=0 problems=0"},
        DamagedLink{"HousesInALoop", Level::House, THouseRecord::kNextOffset, 2, -2,
                    "districts=1 offices=2 streets=2 houses=3 free=0 lost=0 problems=0"},
        DamagedLink{"HouseNextNegative", Level::House, THouseRecord::kNextOffset, 0, -7,
                    "districts=1 offices=2 streets=2 houses=1 free=0 lost=0 problems=0"}),
    [](const ::testing::TestParamInfo<DamagedLink>& param) { return std::string(param.param.what); });

// A chain out of order (a name changed in place) comes out sorted.
TEST_F(RepairTest, ChainsComeOutSorted)
{
    auto streets = ReadBytes(files.StreetFile.Path());
    const std::string renamed = W("Яблочная");
    // A record starts at its slot times the record size and opens with the name's length byte,
    // followed by the characters. Both must change together: Лесная has 6 characters, Яблочная 8.
    // The links stay untouched, so Яблочная now stands before Садовая in the chain.
    const auto at = static_cast<std::size_t>(street) * TBranchRecord::kSize;
    streets[at] = static_cast<std::uint8_t>(renamed.size());
    std::copy(renamed.begin(), renamed.end(), streets.begin() + static_cast<std::ptrdiff_t>(at + 1));
    WriteBytes(files.StreetFile.Path(), streets);
    ASSERT_FALSE(CheckDatabase(dir.File("town.db")).problems.empty());
    const RepairOutcome outcome = Repair();
    // Wrong order is a problem for the check but not a damaged link, so nothing may be listed as
    // skipped.
    EXPECT_TRUE(outcome.skipped.empty());
    EXPECT_TRUE(CheckDatabase(dir.File("new.db")).problems.empty());
    const std::string town = NewTown();
    EXPECT_LT(town.find("Садовая"), town.find("Яблочная")) << town;
}

TEST_F(RepairTest, TheToolListsWhatItSkippedAndCheckNamesRepair)
{
    SetLink(files.HouseFile.Path(), kHouseShape, houses[2], THouseRecord::kNextOffset, houses[0]);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunTool({"check", dir.File("town.db")}, ToolStreams{out, err, false}), ExitProblems);
    EXPECT_NE(err.str().find("housing-tool repair"), std::string::npos) << err.str();

    // Drops what check printed, so the searches below see only the output of repair.
    out.str("");
    EXPECT_EQ(RunTool({"repair", dir.File("town.db"), "-o", dir.File("new.db")}, ToolStreams{out, err, false}), ExitOk);
    EXPECT_NE(out.str().find("skipped: " + files.HouseFile.Path() + ": slot " + std::to_string(houses[2])),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("1 damaged links not followed"), std::string::npos) << out.str();
    EXPECT_EQ(RunTool({"repair", dir.File("town.db"), "-o", dir.File("new.db")}, ToolStreams{out, err, false}),
              ExitUnusable)
        << "a repair never writes over an existing database";
}

} // namespace
