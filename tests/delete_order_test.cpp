#include "store/chain.h"
#include "tests/delete_fixture.h"
#include "store/io_error.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// One delete command on the example town: its level, the parent it is chosen under, the row.
struct Command {
    const char* label;
    Level level;
    std::function<Slot(const ExampleTown&)> parent;
    std::string name;
    int row;
};

void PrintTo(const Command& command, std::ostream* out) { *out << command.label; }

std::vector<Command> Commands()
{
    const auto root = [](const ExampleTown&) { return NoLink; };
    return {
        {"DistrictInTheMiddle", Level::District, root, W("Центральный"), 1},
        {"DistrictAtTheHead", Level::District, root, W("Адмиралтейский"), 0},
        {"OfficeAtTheHead", Level::Office, [](const ExampleTown& t) { return t.d; }, W("Жэк 1"), 0},
        {"OfficeAtTheEnd", Level::Office, [](const ExampleTown& t) { return t.d; }, W("Жэк 2"), 1},
        {"StreetAtTheHead", Level::Street, [](const ExampleTown& t) { return t.o1; }, W("Лесная"), 0},
        {"StreetAtTheEnd", Level::Street, [](const ExampleTown& t) { return t.o1; }, W("Мира"), 1},
        {"HouseAtTheHead", Level::House, [](const ExampleTown& t) { return t.s1; }, "1", 0},
        {"HouseAtTheEnd", Level::House, [](const ExampleTown& t) { return t.s1; }, "2", 1},
    };
}

class DeleteOrderTest : public ::testing::TestWithParam<Command> {
protected:
    void SetUp() override
    {
        CreateDatabase(files, dir);
        town = BuildExampleTown(files);
        original = TakeImages(files);
    }

    void Run() { RunDelete(files, GetParam().level, GetParam().parent(town), {GetParam().name, GetParam().row}); }

    TempDir dir;
    FaultFileSystem disk;
    FileSet files{disk};
    ExampleTown town{};
    FileImages original;
};

// The mended order writes the same records as the written one, only sooner; so the files
// after a successful delete must not differ from the written order's by a single byte.
TEST_P(DeleteOrderTest, ASuccessfulDeleteLeavesTheBytesOfTheWrittenOrder)
{
    RunWrittenOrderDelete(files, GetParam().level, GetParam().parent(town), {GetParam().name, GetParam().row});
    const FileImages written = TakeImages(files);
    ASSERT_NE(written, original);
    RestoreImages(files, original);

    Run();

    EXPECT_EQ(TakeImages(files), written);
}

// A write that fails at any point of the command, the caller's write-back included, leaves no
// live record linked to a free slot, and every chain still ends.
TEST_P(DeleteOrderTest, AWriteFailingAtAnyPointLeavesNoLiveLinkToAFreeSlot)
{
    Run();
    const FileImages succeeded = TakeImages(files);
    long failures = 0;
    for (long writes = 0;; ++writes) {
        ASSERT_LT(writes, 100) << "the command never succeeded";
        RestoreImages(files, original);
        bool failed = false;
        {
            WriteFault fault(disk, writes);
            try {
                Run();
            } catch (const IoError& error) {
                EXPECT_EQ(error.code(), IoError::DiskFull);
                failed = true;
            }
        }
        SCOPED_TRACE("writes allowed: " + std::to_string(writes));
        ExpectSoundLinks(files);
        if (!failed) {
            EXPECT_EQ(TakeImages(files), succeeded);
            break;
        }
        ++failures;
    }
    EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(ExampleTown, DeleteOrderTest, ::testing::ValuesIn(Commands()),
                         [](const auto& testParam) { return std::string(testParam.param.label); });

// Damaged links below the deleted entry: a loop, two streets sharing one house chain, a link
// to the header. The delete stops with a clear error before any slot is released twice or the
// header is released, so the free chains stay sound.
struct Damage {
    const char* label;
    std::function<void(FileSet&, const ExampleTown&)> apply;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.label; }

void SetHouseNext(FileSet& files, Slot house, Slot next)
{
    files.HouseFile.Open(THouseRecord::kSize);
    THouseRecord record = ReadRecordAt<THouseRecord>(files.HouseFile, house);
    record.SetNext(next);
    WriteRecordAt(files.HouseFile, house, record);
    files.HouseFile.Close();
}

void SetStreetChild(FileSet& files, Slot street, Slot child)
{
    files.StreetFile.Open(TBranchRecord::kSize);
    TBranchRecord record = ReadRecordAt<TBranchRecord>(files.StreetFile, street);
    record.SetChild(child);
    WriteRecordAt(files.StreetFile, street, record);
    files.StreetFile.Close();
}

class DamagedSubtreeTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSubtreeTest, DeletingTheDistrictStopsBeforeReleasingASlotTwice)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const ExampleTown town = BuildExampleTown(files);
    GetParam().apply(files, town);

    EXPECT_THROW(RunDelete(files, Level::District, NoLink, {W("Центральный"), 1}), DamagedFileError);

    ExpectSoundLinks(files);
    const auto freeHouses = FreeChain(files.HouseFile, kHouseShape);
    ASSERT_TRUE(freeHouses.has_value());
    EXPECT_EQ(std::set<Slot>(freeHouses->begin(), freeHouses->end()).size(), freeHouses->size());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSubtreeTest,
    ::testing::Values(
        Damage{"HouseChainLoops", [](FileSet& f, const ExampleTown& town) { SetHouseNext(f, town.h2, town.h1); }},
        Damage{"TwoStreetsShareHouses", [](FileSet& f, const ExampleTown& town) { SetStreetChild(f, town.s2, town.h1); }},
        Damage{"LinkToTheHeader", [](FileSet& f, const ExampleTown& town) { SetHouseNext(f, town.h2, 0); }}),
    [](const auto& testParam) { return std::string(testParam.param.label); });

// A blank header read as an entry carries the empty name; releasing it would turn the free
// chain into a loop at the header.
TEST(DamagedChain, AnEntryAtTheHeaderSlotIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const ExampleTown town = BuildExampleTown(files);
    SetStreetChild(files, town.s3, 0);
    const FileImages before = TakeImages(files);

    EXPECT_THROW(RunDelete(files, Level::House, town.s3, {"", 0}), DamagedFileError);

    EXPECT_EQ(TakeImages(files), before);
}

} // namespace
