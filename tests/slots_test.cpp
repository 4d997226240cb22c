/*
 * Tests how record slots are handed out and taken back, and how empty files are created, by
 * comparing the bytes on disk. Free slots form a chain that starts in the header record:
 * ReleaseSlot copies the header into the slot and then links the header to it, and AllocateSlot
 * undoes this by copying the slot back over the header. With an empty chain AllocateSlot returns
 * the slot at the end of the file and writes nothing. The parameterized tests run for each of the
 * four levels, and the later ones cover failures, such as a disk that fills up between two writes.
 */
#include "store/chain.h"
#include "store/io_error.h"
#include "store/record_bytes.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A hand-written fixture: one record per line as two-digit hex bytes, "hh*N" for N copies of a
// byte; "|" only separates fields for the eye and "#" starts a comment.
std::vector<Bytes> ReadHexRecords(const std::string& name)
{
    std::ifstream in(std::string(HR_TEST_DATA) + "/" + name);
    if (!in) {
        throw std::runtime_error("missing fixture " + name);
    }
    std::vector<Bytes> records;
    std::string line;
    while (std::getline(in, line)) {
        // Without a "#" find returns npos, and substr then keeps the whole line.
        std::istringstream tokens(line.substr(0, line.find('#')));
        Bytes record;
        for (std::string token; tokens >> token;) {
            if (token == "|") {
                continue;
            }
            const auto star = token.find('*');
            // The byte is read as hex and the count after "*" as decimal: "EE*100" gives one
            // hundred bytes of 0xEE, and "1F" gives one byte.
            const auto byte = static_cast<std::uint8_t>(std::stoul(token.substr(0, star), nullptr, 16));
            const size_t copies = star == std::string::npos ? 1 : std::stoul(token.substr(star + 1));
            record.insert(record.end(), copies, byte);
        }
        // Blank and comment lines add no record, so the position in the result is the slot number.
        if (!record.empty()) {
            records.push_back(record);
        }
    }
    return records;
}

void ExpectFileMatchesFixture(const std::string& path, const std::string& fixture, int recordSize)
{
    const std::vector<Bytes> expected = ReadHexRecords(fixture);
    const Bytes actual = ReadBytes(path);
    // This has to stop the function, because the loop below takes ranges from the file by the
    // fixture's record count and would run past a shorter file.
    ASSERT_EQ(actual.size(), expected.size() * static_cast<size_t>(recordSize)) << path;
    for (size_t slot = 0; slot < expected.size(); ++slot) {
        ASSERT_EQ(expected[slot].size(), static_cast<size_t>(recordSize)) << fixture << " line of slot " << slot;
        const auto begin = actual.begin() + static_cast<std::ptrdiff_t>(slot) * recordSize;
        EXPECT_EQ(Bytes(begin, begin + recordSize), expected[slot]) << path << ", slot " << slot;
    }
}

// Reads the file from disk anew on each call, so it shows what has been written so far even while
// a RecordFile is open on it. The slot must lie wholly inside the file.
Bytes RecordBytes(const std::string& path, Slot slot, int recordSize)
{
    const Bytes all = ReadBytes(path);
    const auto begin = all.begin() + static_cast<std::ptrdiff_t>(slot) * recordSize;
    return Bytes(begin, begin + recordSize);
}

// For the header record this link is the first free slot; for a released slot it is the next free
// one.
Slot NextOf(const Bytes& record, RecordShape shape) { return record_bytes::ReadLink(record, shape.nextOffset); }

// What one level's file must look like right after creation. The first slot handed out equals the
// created size divided by the record size: 592 / 296 = 2 for districts and 1280 / 1280 = 1 for
// houses.
struct LevelCase {
    const char* name;
    // A function and not a reference, because each test has its own FileSet and this table is
    // built before any of them.
    std::function<RecordFile&(FileSet&)> file;
    RecordShape shape;
    size_t createdSize;
    Slot firstSlot;
    const char* fixture;
};

// GoogleTest finds this overload by the argument's namespace and prints the level's name in place
// of the raw bytes of the struct.
void PrintTo(const LevelCase& level, std::ostream* out) { *out << level.name; }

// The lambdas spell out the RecordFile& result, since a deduced return type would drop the
// reference and try to return a copy.
const LevelCase kLevelCases[] = {
    {"District", [](FileSet& f) -> RecordFile& { return f.DistrictFile; }, kBranchShape, 592, 2,
     "store_golden_new_district.hex"},
    {"Office", [](FileSet& f) -> RecordFile& { return f.OfficeFile; }, kBranchShape, 296, 1,
     "store_golden_new_branch.hex"},
    {"Street", [](FileSet& f) -> RecordFile& { return f.StreetFile; }, kBranchShape, 296, 1,
     "store_golden_new_branch.hex"},
    {"House", [](FileSet& f) -> RecordFile& { return f.HouseFile; }, kHouseShape, 1280, 1,
     "store_golden_new_house.hex"},
};

class NewFileSet : public ::testing::TestWithParam<LevelCase> {
protected:
    // Every test starts from a newly created database in a directory of its own.
    void SetUp() override { CreateDatabase(files, dir); }
    RecordFile& File() { return GetParam().file(files); }

    TempDir dir;
    FileSet files;
};

TEST_P(NewFileSet, HoldsOnlyTheReservedRecords)
{
    const LevelCase& level = GetParam();
    EXPECT_FALSE(File().IsOpen());
    EXPECT_EQ(ReadBytes(File().Path()).size(), level.createdSize);
    ExpectFileMatchesFixture(File().Path(), level.fixture, level.shape.size);
}

TEST_P(NewFileSet, FirstSlotHandedOutWritesNothingAndClosesTheFile)
{
    const LevelCase& level = GetParam();
    const Bytes before = ReadBytes(File().Path());
    File().Open(level.shape.size);
    // The free chain is empty, so the slot follows from the file size alone and the header has no
    // reason to change. AllocateSlot also closes a file that the caller had opened.
    EXPECT_EQ(AllocateSlot(File(), level.shape), level.firstSlot);
    EXPECT_FALSE(File().IsOpen());
    EXPECT_EQ(ReadBytes(File().Path()), before);
}

// Handing out the end of the file reserves nothing: the caller has to write the record before
// asking for another slot, or it gets the same one again.
TEST_P(NewFileSet, TwoAllocationsWithoutAWriteGiveTheSameSlot)
{
    const LevelCase& level = GetParam();
    const Slot first = AllocateSlot(File(), level.shape);
    EXPECT_EQ(AllocateSlot(File(), level.shape), first);
}

TEST_P(NewFileSet, ReleasedSlotsComeBackLastInFirstOut)
{
    const LevelCase& level = GetParam();
    const std::string path = File().Path();
    File().Open(level.shape.size);
    // Fills the file up to slot 7, so that slots 3, 5 and 7 exist and the next slot at the end is
    // 8.
    for (Slot slot = level.firstSlot; slot <= 7; ++slot) {
        File().Seek(slot);
        File().Write(Bytes(static_cast<size_t>(level.shape.size), static_cast<std::uint8_t>(slot)));
    }
    ReleaseSlot(File(), level.shape, 3);
    const Slot headBefore = NextOf(RecordBytes(path, kHeaderSlot, level.shape.size), level.shape);
    ASSERT_EQ(headBefore, 3);

    // The chain is now header, 7, 5, 3: each release puts its slot in front of the one before.
    ReleaseSlot(File(), level.shape, 5);
    ReleaseSlot(File(), level.shape, 7);
    EXPECT_TRUE(File().IsOpen()) << "release leaves the caller's file open";
    // The first allocation closes the file, and the later ones open it again themselves.
    EXPECT_EQ(AllocateSlot(File(), level.shape), 7);
    EXPECT_EQ(AllocateSlot(File(), level.shape), 5);
    // Taking slot 5 has copied its link, 3, into the header, the same head as before 5 and 7 were
    // released.
    EXPECT_EQ(NextOf(RecordBytes(path, kHeaderSlot, level.shape.size), level.shape), headBefore);
    EXPECT_EQ(AllocateSlot(File(), level.shape), 3);
    EXPECT_EQ(AllocateSlot(File(), level.shape), 8) << "an empty free chain hands out the end";
}

TEST_P(NewFileSet, ReleasedSlotIsACopyOfTheHeaderBefore)
{
    const LevelCase& level = GetParam();
    const std::string path = File().Path();
    File().Open(level.shape.size);
    for (Slot slot = level.firstSlot; slot <= 4; ++slot) {
        File().Seek(slot);
        File().Write(Bytes(static_cast<size_t>(level.shape.size), static_cast<std::uint8_t>(0x40 + slot)));
    }
    // Releasing slot 4 and taking it again leaves the header equal to slot 4, a known state for
    // the release that follows.
    ReleaseSlot(File(), level.shape, 4);
    ASSERT_EQ(AllocateSlot(File(), level.shape), 4);
    const Bytes headerBefore = RecordBytes(path, kHeaderSlot, level.shape.size);
    ASSERT_EQ(headerBefore, RecordBytes(path, 4, level.shape.size))
        << "after an allocation from the free chain the header is the taken slot's copy";

    // The allocation above closed the file, and ReleaseSlot needs it open.
    File().Open(level.shape.size);
    ReleaseSlot(File(), level.shape, 3);
    EXPECT_EQ(RecordBytes(path, 3, level.shape.size), headerBefore);
    // In the header a release changes the link and nothing else; every other byte stays as it was.
    Bytes expectedHeader = headerBefore;
    record_bytes::WriteLink(expectedHeader, level.shape.nextOffset, 3);
    EXPECT_EQ(RecordBytes(path, kHeaderSlot, level.shape.size), expectedHeader);
}

TEST_P(NewFileSet, ANewSlotOverwritesAPartialTail)
{
    const LevelCase& level = GetParam();
    const std::string path = File().Path();
    Bytes bytes = ReadBytes(path);
    // Leaves 100 stray bytes, less than one record, after the last whole one. For districts 692
    // bytes still hold two whole records, so slot 2 starts at byte 592, and writing it covers the
    // tail and brings the file to 888 bytes.
    bytes.insert(bytes.end(), 100, 0xEE);
    WriteBytes(path, bytes);

    const Slot slot = AllocateSlot(File(), level.shape);
    EXPECT_EQ(slot, level.firstSlot);
    const Bytes record(static_cast<size_t>(level.shape.size), 0x11);
    File().Open(level.shape.size);
    File().Seek(slot);
    File().Write(record);
    File().Close();
    EXPECT_EQ(ReadBytes(path).size(), level.createdSize + static_cast<size_t>(level.shape.size));
    EXPECT_EQ(RecordBytes(path, slot, level.shape.size), record);
}

// Names each instance after its level, so a failure shows "District" or "House" and not an index.
INSTANTIATE_TEST_SUITE_P(EveryLevel, NewFileSet, ::testing::ValuesIn(kLevelCases),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(AllocateSlot, TakingFromTheFreeChainCopiesTheSlotIntoTheHeader)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    // The three districts take slots 2, 3 and 4, after the two reserved records.
    for (const char* name : {"a", "b", "c"}) {
        AddRecordUnder(files, Level::District, NoLink, MakeBranch(name, "info"));
    }
    RecordFile& file = files.DistrictFile;
    file.Open(TBranchRecord::kSize);
    // Slot 4 is released last, so it heads the chain and links to slot 2.
    ReleaseSlot(file, kBranchShape, 2);
    ReleaseSlot(file, kBranchShape, 4);
    file.Close();
    const Bytes slotFour = RecordBytes(file.Path(), 4, TBranchRecord::kSize);

    EXPECT_EQ(AllocateSlot(file, kBranchShape), 4);
    EXPECT_EQ(RecordBytes(file.Path(), kHeaderSlot, TBranchRecord::kSize), slotFour);
    EXPECT_EQ(RecordBytes(file.Path(), 4, TBranchRecord::kSize), slotFour);
    EXPECT_EQ(NextOf(slotFour, kBranchShape), 2);
}

TEST(AllocateSlot, AFreeLinkPastTheEndFailsAndChangesNothing)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    RecordFile& file = files.OfficeFile;
    Bytes bytes = ReadBytes(file.Path());
    // The header is at the start of the file, so the record offset can be used on the whole file.
    // Link 9 points far past an office file that holds a single record.
    record_bytes::WriteLink(bytes, kBranchShape.nextOffset, 9);
    WriteBytes(file.Path(), bytes);

    // The error code is checked as well as the type, which EXPECT_THROW does not do. ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        AllocateSlot(file, kBranchShape);
        ADD_FAILURE() << "a free link past the end was handed out";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::ReadBeyondEnd);
    }
    // The linked slot must be read before the header is written, or the failed read would leave a
    // changed file behind.
    EXPECT_EQ(ReadBytes(file.Path()), bytes);
}

TEST(AllocateSlot, UnnamedFileFailsWith102)
{
    RecordFile file;
    try {
        AllocateSlot(file, kBranchShape);
        ADD_FAILURE() << "an unnamed file was opened";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::FileNotAssigned);
    }
}

// Unlike AllocateSlot, ReleaseSlot does not open the file itself.
TEST(ReleaseSlot, FileNotOpenFailsWith103AndWritesNothing)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Bytes before = ReadBytes(files.OfficeFile.Path());
    try {
        ReleaseSlot(files.OfficeFile, kBranchShape, 1);
        ADD_FAILURE() << "released into a closed file";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::FileNotOpen);
    }
    EXPECT_EQ(ReadBytes(files.OfficeFile.Path()), before);
}

TEST(ReleaseSlot, FailingSecondWriteLosesTheSlotButKeepsTheFreeChain)
{
    const TempDir dir;
    // Declared before files, which does its reading and writing through it, so it is destroyed
    // after them.
    FaultFileSystem disk;
    FileSet files{disk};
    CreateDatabase(files, dir);
    const Slot kept = AddRecordUnder(files, Level::District, NoLink, MakeBranch("kept"));
    const Slot lost = AddRecordUnder(files, Level::District, NoLink, MakeBranch("lost"));
    RecordFile& file = files.DistrictFile;
    file.Open(TBranchRecord::kSize);
    ReleaseSlot(file, kBranchShape, kept);
    const Bytes header = RecordBytes(file.Path(), kHeaderSlot, TBranchRecord::kSize);

    // Lets one write through and fails the next. The slot is written first and the header second,
    // so the header still points to the old chain when the release breaks off. In the reverse
    // order the header would lead to a slot that does not yet hold the chain's link.
    disk.FillDiskAfterWrites(1);
    EXPECT_THROW(ReleaseSlot(file, kBranchShape, lost), IoError);
    disk.Reset();

    // The lost slot already holds the copy of the header, but nothing links to it, so the next
    // allocation returns the slot released earlier.
    EXPECT_EQ(RecordBytes(file.Path(), lost, TBranchRecord::kSize), header);
    EXPECT_EQ(RecordBytes(file.Path(), kHeaderSlot, TBranchRecord::kSize), header);
    EXPECT_EQ(AllocateSlot(file, kBranchShape), kept);
}

TEST(CreateEmptyFile, AFailedWriteKeepsWhatWasWrittenAndLeavesTheFileOpen)
{
    const TempDir dir;
    FaultFileSystem disk;
    FileSet files{disk};
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    // The old content is longer than one record, so any of it surviving the creation would show.
    WriteBytes(files.DistrictFile.Path(), Bytes(1000, 0x77));

    // A district file starts with two reserved records: the first is written and the second fails.
    disk.FillDiskAfterWrites(1);
    EXPECT_THROW(CreateEmptyFileSet(files), IoError);
    disk.Reset();

    EXPECT_TRUE(files.DistrictFile.IsOpen());
    const std::vector<Bytes> fixture = ReadHexRecords("store_golden_new_district.hex");
    EXPECT_EQ(ReadBytes(files.DistrictFile.Path()), fixture[0]) << "cut to zero, then the header only";
    EXPECT_FALSE(FileExists(files.OfficeFile.Path())) << "the rest of the set is not created";
}

TEST(CreateEmptyFile, SetStopsAtTheFirstFileThatCannotBeCreated)
{
    const TempDir dir;
    FileSet files;
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    // A directory with the office file's name makes the second of the four files impossible to
    // create.
    std::filesystem::create_directory(files.OfficeFile.Path());

    try {
        CreateEmptyFileSet(files);
        ADD_FAILURE() << "a folder was created as the office file";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), IoError::AccessDenied);
    }
    // The district file comes first and stays complete, while the street and house files are never
    // reached.
    EXPECT_EQ(ReadBytes(files.DistrictFile.Path()).size(), 592u);
    EXPECT_TRUE(std::filesystem::is_directory(files.OfficeFile.Path()));
    EXPECT_FALSE(FileExists(files.StreetFile.Path()));
    EXPECT_FALSE(FileExists(files.HouseFile.Path()));
}

TEST(CreateEmptyFile, TruncatesAnExistingFile)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    AddRecordUnder(files, Level::District, NoLink, MakeBranch("gone"));
    // The added record made the file three records long; creating it again must bring it back to
    // the two reserved ones.
    CreateEmptyFile(files.DistrictFile, kBranchShape, kDistrictReservedRecords);
    ExpectFileMatchesFixture(files.DistrictFile.Path(), "store_golden_new_district.hex", TBranchRecord::kSize);
}

// Whole files of a small database against fixtures written by hand from the record layouts.
TEST(GoldenBytes, TwoDistrictsOneWithAnOffice)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    // The returned slot is kept because the office below is added under this district. The order
    // of the calls decides the slots, and so the bytes compared.
    const Slot south = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Юг"), "3"));
    AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Север"), "12"));
    AddRecordUnder(files, Level::Office, south, MakeBranch(W("ЖЭК 1"), "500"));

    ExpectFileMatchesFixture(files.DistrictFile.Path(), "store_golden_town_district.hex", TBranchRecord::kSize);
    ExpectFileMatchesFixture(files.OfficeFile.Path(), "store_golden_town_office.hex", TBranchRecord::kSize);
    // Nothing was added at these two levels, so their files must still match newly created ones.
    ExpectFileMatchesFixture(files.StreetFile.Path(), "store_golden_new_branch.hex", TBranchRecord::kSize);
    ExpectFileMatchesFixture(files.HouseFile.Path(), "store_golden_new_house.hex", THouseRecord::kSize);
}

} // namespace
