/*
 * Tests the database checker and the reclaiming of lost slots on small sets with known damage.
 * SmallTown builds a sound set, and its helpers then overwrite links or append bytes directly in
 * the files. CheckDatabase gets only the path of the district file and returns its problems with a
 * summary of counts. A record on no chain counts as lost, while the free chain starts at the
 * header in slot 0 of its file. ReclaimLostSlots carries the result of such a check in its outcome
 * and leaves the files alone if there are problems.
 */
#include "tools/check.h"
#include "store/chain.h"
#include "tools/reclaim.h"
#include "store/record_bytes.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// A small town: districts А (slot 2) and Б (3); office Жэк (1) under А; streets Лесная (1)
// and Мира (2) under it; houses 1, 2, 3 (slots 1 to 3) on Лесная.
class SmallTown {
public:
    // The order of the adds fixes the slot numbers that the tests write out. Slot 0 is the header
    // in each file, and the district file also keeps the root in slot 1, so А gets slot 2 while
    // the first office, street and house get slot 1.
    SmallTown()
    {
        CreateDatabase(files, dir);
        const Slot a = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("А")));
        AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Б")));
        const Slot office = AddRecordUnder(files, Level::Office, a, MakeBranch(W("Жэк")));
        lesnaya = AddRecordUnder(files, Level::Street, office, MakeBranch(W("Лесная")));
        mira = AddRecordUnder(files, Level::Street, office, MakeBranch(W("Мира")));
        for (const char* number : {"1", "2", "3"}) {
            AddRecordUnder(files, Level::House, lesnaya, MakeHouse(number));
        }
    }

    std::string Path() const { return files.DistrictFile.Path(); }

    // Sets the 32-bit link at `offset` of record `slot` in the file at `path`.
    static void SetLink(const std::string& path, int recordSize, Slot slot, int offset, Slot value)
    {
        auto bytes = ReadBytes(path);
        record_bytes::WriteLink(std::span(bytes).subspan(static_cast<size_t>(slot) * static_cast<size_t>(recordSize),
                                                          static_cast<size_t>(recordSize)),
                                offset,
                                value);
        WriteBytes(path, bytes);
    }
    // With slot 0 this sets the header's link, which is the start of the free chain of houses.
    void SetHouseNext(Slot slot, Slot value)
    {
        SetLink(files.HouseFile.Path(), THouseRecord::kSize, slot, THouseRecord::kNextOffset, value);
    }
    void SetBranchLink(RecordFile& file, Slot slot, int offset, Slot value)
    {
        SetLink(file.Path(), TBranchRecord::kSize, slot, offset, value);
    }
    // The tail may have any length; one that is not a whole number of records leaves a partial
    // record at the end.
    void AppendBytes(const std::string& path, std::vector<std::uint8_t> tail)
    {
        auto bytes = ReadBytes(path);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        WriteBytes(path, bytes);
    }
    // Adds a whole record that no chain leads to, so it counts as lost unless a link is set to it.
    // The first one appended to a fresh town gets slot 4.
    void AppendHouse(Slot next)
    {
        THouseRecord house = MakeHouse("9");
        house.SetNext(next);
        AppendBytes(files.HouseFile.Path(), std::vector<std::uint8_t>(house.bytes.begin(), house.bytes.end()));
    }

    // Members are destroyed in reverse order, so `files` is gone before `dir` removes the folder
    // under it.
    TempDir dir;
    FaultFileSystem disk;
    FileSet files{disk};
    Slot lesnaya = NoLink;
    Slot mira = NoLink;
};

// `problems` is the number of reports, not of records affected: one bad link is one problem
// however many records it cuts off.
struct BrokenSet {
    const char* name;
    std::function<void(SmallTown&)> damage;
    size_t problems;
    const char* summary;
};

TEST(ToolCheck, ReportsEachDamageOfATableOfBrokenSets)
{
    constexpr int kNext = TBranchRecord::kNextOffset;
    constexpr int kChild = TBranchRecord::kChildOffset;
    // Whatever a broken link cuts off turns up as lost. House 2 pointing at 99 leaves house 3
    // unreached: houses=2, lost=1. District А without its child loses 1 office, 2 streets and 3
    // houses, so lost=6; a root leading nowhere adds the 2 districts, so lost=8. With the office
    // file emptied the office itself no longer exists, and only 2 streets and 3 houses are lost.
    const std::vector<BrokenSet> cases = {
        {"sound set", [](SmallTown&) {}, 0, "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=0"},
        {"house chain looping back to its head", [](SmallTown& t) { t.SetHouseNext(3, 1); }, 1,
         "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"link past the end", [](SmallTown& t) { t.SetHouseNext(2, 99); }, 1,
         "districts=2 offices=1 streets=2 houses=2 free=0 lost=1 problems=1"},
        {"negative link other than NoLink", [](SmallTown& t) { t.SetBranchLink(t.files.StreetFile, t.mira, kChild, -5); },
         1, "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"link to the header", [](SmallTown& t) { t.SetBranchLink(t.files.DistrictFile, 2, kChild, 0); }, 1,
         "districts=2 offices=0 streets=0 houses=0 free=0 lost=6 problems=1"},
        {"district chain through the root", [](SmallTown& t) { t.SetBranchLink(t.files.DistrictFile, 3, kNext, 1); },
         1, "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"slot on two chains", [](SmallTown& t) { t.SetBranchLink(t.files.StreetFile, t.mira, kChild, 2); }, 1,
         "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"unsorted chain",
         [](SmallTown& t) {
             auto bytes = ReadBytes(t.files.HouseFile.Path());
             // Slot 1 holds house 1. Its number becomes 9, so the chain reads 9, 2, 3.
             bytes[THouseRecord::kSize * 1 + 1] = '9';
             WriteBytes(t.files.HouseFile.Path(), bytes);
         },
         1, "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"free slot also linked", [](SmallTown& t) { t.SetHouseNext(0, 3); }, 1,
         "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"free chain that does not end",
         [](SmallTown& t) {
             // The new house is slot 4 and points at itself; with the header leading to it, the
             // free chain runs 0, 4, 4 and so on. The slot is still counted as free once.
             t.AppendHouse(4);
             t.SetHouseNext(0, 4);
         },
         1, "districts=2 offices=1 streets=2 houses=3 free=1 lost=0 problems=1"},
        {"partial tail", [](SmallTown& t) { t.AppendBytes(t.files.StreetFile.Path(), std::vector<std::uint8_t>(100, 7)); },
         1, "districts=2 offices=1 streets=2 houses=3 free=0 lost=0 problems=1"},
        {"root leading nowhere: every record lost",
         [](SmallTown& t) { t.SetBranchLink(t.files.DistrictFile, kRootSlot, kNext, NoLink); }, 1,
         "districts=0 offices=0 streets=0 houses=0 free=0 lost=8 problems=1"},
        {"a text in place of the district file",
         [](SmallTown& t) {
             // The spaces make the text long enough to be checked as records; a district file
             // shorter than two records is refused outright. No district is recognised, so the
             // office, both streets and the three houses are lost.
             const std::string json = "{\n \"districts\": [\n  {\n   \"name\": \"A\",\n   \"info\": \"4\",\n   "
                                      "\"offices\": []\n  }\n ]\n}\n" + std::string(700, ' ');
             WriteBytes(t.files.DistrictFile.Path(), std::vector<std::uint8_t>(json.begin(), json.end()));
         },
         5, "districts=0 offices=0 streets=0 houses=0 free=0 lost=6 problems=5"},
        {"office file without its header",
         [](SmallTown& t) { WriteBytes(t.files.OfficeFile.Path(), {}); }, 2,
         "districts=2 offices=0 streets=0 houses=0 free=0 lost=5 problems=2"},
    };
    for (const BrokenSet& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Each case gets a fresh town, so damage does not add up from one case to the next.
        SmallTown town;
        broken.damage(town);
        const CheckReport report = CheckDatabase(town.Path());
        EXPECT_EQ(report.problems.size(), broken.problems);
        EXPECT_EQ(report.Summary(), broken.summary);
    }
}

TEST(ToolCheck, NamesTheFileAndSlotOfEachProblem)
{
    SmallTown town;
    town.SetHouseNext(3, 1);
    town.SetBranchLink(town.files.StreetFile, town.mira, TBranchRecord::kChildOffset, 77);
    const CheckReport report = CheckDatabase(town.Path());
    ASSERT_EQ(report.problems.size(), 2u);
    // In walk order: Лесная's houses before Мира.
    EXPECT_EQ(report.problems[0].file, town.files.HouseFile.Path());
    // The problem is reported at the slot that holds the bad link, 3, and not at slot 1 where it
    // leads.
    EXPECT_EQ(report.problems[0].slot, 3);
    EXPECT_NE(report.problems[0].what.find("loops"), std::string::npos);
    EXPECT_EQ(report.problems[1].file, town.files.StreetFile.Path());
    EXPECT_EQ(report.problems[1].slot, town.mira);
    EXPECT_NE(report.problems[1].what.find("Child 77 points past the end"), std::string::npos);
}

TEST(ToolCheck, RefusesWhatIsNotADatabase)
{
    TempDir dir;
    const std::string path = dir.File("town.db");
    EXPECT_THROW(CheckDatabase(path), ToolError);
    FileSet files;
    CreateDatabase(files, dir);
    // The header and the root take two records, so one byte less is too short for a district file.
    WriteBytes(path, std::vector<std::uint8_t>(TBranchRecord::kSize * 2 - 1, 0));
    EXPECT_THROW(CheckDatabase(path), ToolError);
    // A second set under another stem, because the first one's district file has just been
    // overwritten. This one is complete until its house file is removed.
    FileSet again;
    CreateDatabase(again, dir, "other");
    std::remove(again.HouseFile.Path().c_str());
    EXPECT_THROW(CheckDatabase(again.DistrictFile.Path()), ToolError);
    EXPECT_THROW(CheckDatabase(dir.File("other.wec")), ToolError);
}

// Files of random bytes with links drawn near the files' ranges: whatever the bytes, the
// check ends with a report and reads nothing past a record.
TEST(ToolCheck, EndsOnRandomBytes)
{
    // std::mt19937 gives the same sequence for a seed on every platform, so a failure can be
    // repeated from the seed in the trace.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TempDir dir;
        FileSet files;
        CreateDatabase(files, dir);
        std::mt19937 random(seed);
        const auto levels = std::array<std::pair<RecordFile*, RecordShape>, 4>{
            {{&files.DistrictFile, kBranchShape},
             {&files.OfficeFile, kBranchShape},
             {&files.StreetFile, kBranchShape},
             {&files.HouseFile, kHouseShape}}};
        for (const auto& [file, shape] : levels) {
            // Between 2 and 13 records, followed by 0, 50 or 100 extra bytes so that files with an
            // incomplete end are tried too.
            const int records = 2 + static_cast<int>(random() % 12);
            std::vector<std::uint8_t> bytes(static_cast<size_t>(records * shape.size) + random() % 3 * 50);
            for (auto& byte : bytes) {
                byte = static_cast<std::uint8_t>(random());
            }
            for (int slot = 0; slot < records; ++slot) {
                const auto record = std::span(bytes).subspan(static_cast<size_t>(slot * shape.size), static_cast<size_t>(shape.size));
                // Links are written over the random bytes, since random 32-bit values would nearly
                // all point far outside the file and end a walk at once. These run from -2 to 13,
                // while the slots go up to 12 at most, so they cover negative values, the header,
                // real records and places past the end.
                record_bytes::WriteLink(record, shape.nextOffset, static_cast<Slot>(random() % 16) - 2);
                // Only branch records have a Child link; a house record has just Next.
                if (shape.size == TBranchRecord::kSize) {
                    record_bytes::WriteLink(record, TBranchRecord::kChildOffset, static_cast<Slot>(random() % 16) - 2);
                }
            }
            WriteBytes(file->Path(), bytes);
        }
        const CheckReport report = CheckDatabase(files.DistrictFile.Path());
        // rfind from position 0 can match only at the start, so this asks whether the summary
        // begins with the word. The counts depend on the random bytes and are not predicted.
        EXPECT_EQ(report.Summary().rfind("districts=", 0), 0u);
    }
}

TEST(ToolReclaim, ReturnsTheSlotLostByAFailedAddForTheNextAdd)
{
    SmallTown town;
    // One write succeeds and the next one fails: the new record reaches slot 4, but no chain leads
    // to it. That is a lost slot and not a problem, as the summary below shows.
    town.disk.FillDiskAfterWrites(1);
    EXPECT_THROW(AddRecordUnder(town.files, Level::House, town.lesnaya, MakeHouse("4")), IoError);
    // The later add goes through the same disk and would fail without this.
    town.disk.Reset();
    const CheckReport lost = CheckDatabase(town.Path());
    EXPECT_EQ(lost.Summary(), "districts=2 offices=1 streets=2 houses=3 free=0 lost=1 problems=0");

    // Kept from before the reclaim, because the released slot must hold a copy of this header
    // while the header itself changes.
    const auto headerBefore = ReadBytes(town.files.HouseFile.Path());
    const ReclaimOutcome outcome = ReclaimLostSlots(town.Path());
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.check.levels[IndexOf(Level::House)].lost, std::vector<Slot>{4});
    const auto after = ReadBytes(town.files.HouseFile.Path());
    // Released as a delete releases: the slot holds the former header, the header points at it.
    EXPECT_TRUE(std::equal(after.begin() + 4 * THouseRecord::kSize, after.begin() + 5 * THouseRecord::kSize,
                           headerBefore.begin()));
    // The bytes begin with record 0, so reading at the plain offset gives the header's link.
    EXPECT_EQ(record_bytes::ReadLink(after, THouseRecord::kNextOffset), 4);
    EXPECT_EQ(CheckDatabase(town.Path()).Summary(), "districts=2 offices=1 streets=2 houses=3 free=1 lost=0 problems=0");

    // The add takes slot 4 from the free chain instead of growing the file, so free drops from 1
    // to 0 and houses rises to 4.
    EXPECT_EQ(AddRecordUnder(town.files, Level::House, town.lesnaya, MakeHouse("5")), 4);
    EXPECT_EQ(CheckDatabase(town.Path()).Summary(), "districts=2 offices=1 streets=2 houses=4 free=0 lost=0 problems=0");
}

TEST(ToolReclaim, ReleasesLostSlotsInAscendingOrder)
{
    SmallTown town;
    town.AppendHouse(NoLink);
    town.AppendHouse(NoLink);
    const ReclaimOutcome outcome = ReclaimLostSlots(town.Path());
    ASSERT_TRUE(outcome.done);
    const auto bytes = ReadBytes(town.files.HouseFile.Path());
    // The span runs on to the end of the file, but only its start matters: the link offset counts
    // from the start of the slot.
    const auto next = [&](Slot slot) {
        return record_bytes::ReadLink(std::span(bytes).subspan(static_cast<size_t>(slot) * THouseRecord::kSize),
                                      THouseRecord::kNextOffset);
    };
    // The lost slots are 4 and 5. Each release puts its slot at the head of the free chain, so 4
    // followed by 5 leaves the header leading to 5, then 4, then the end. The opposite order would
    // swap them.
    EXPECT_EQ(next(0), 5);
    EXPECT_EQ(next(5), 4);
    EXPECT_EQ(next(4), NoLink);
}

TEST(ToolReclaim, ChangesNothingWhenTheCheckFindsProblems)
{
    SmallTown town;
    // A lost house gives the reclaim something to do, so it is the bad link set next that holds it
    // back.
    town.AppendHouse(NoLink);
    town.SetBranchLink(town.files.StreetFile, town.mira, TBranchRecord::kChildOffset, -5);
    const std::vector<std::vector<std::uint8_t>> before = {
        ReadBytes(town.files.DistrictFile.Path()), ReadBytes(town.files.OfficeFile.Path()),
        ReadBytes(town.files.StreetFile.Path()), ReadBytes(town.files.HouseFile.Path())};
    const ReclaimOutcome outcome = ReclaimLostSlots(town.Path());
    EXPECT_FALSE(outcome.done);
    // Just the bad link counts; the lost house is not a problem in itself.
    EXPECT_EQ(outcome.check.problems.size(), 1u);
    EXPECT_EQ(ReadBytes(town.files.DistrictFile.Path()), before[0]);
    EXPECT_EQ(ReadBytes(town.files.OfficeFile.Path()), before[1]);
    EXPECT_EQ(ReadBytes(town.files.StreetFile.Path()), before[2]);
    EXPECT_EQ(ReadBytes(town.files.HouseFile.Path()), before[3]);
}

} // namespace
