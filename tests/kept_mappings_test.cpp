// A file's mapping is kept after its handles close, for the next handles of the same file, and
// must show the file exactly as reading it does: what was written, grown or cut since, and a
// file of the same name put in its place as that other file.

#include "store/kept_mappings.h"
#include "store/level.h"
#include "store/slots.h"
#include "tests/mapped_file_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// How many of this process's descriptors are open on `path`.
int DescriptorsOn(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        count += !error && target == path ? 1 : 0;
    }
    return count;
}

// Walks a fresh house file once mapped, so that its mapping is kept.
class KeptMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(path, HouseFile());
        ASSERT_TRUE(WalkHouses(system, path, [](Slot) {}).mapped);
        made = system.Mappings().MappingsMade();
    }

    std::uint64_t MadeSince() { return system.Mappings().MappingsMade() - made; }

    const TempDir dir;
    PosixFileSystem system{kMapAtOnce};
    const std::string path = dir.File("houses");
    std::uint64_t made = 0;
};

TEST_F(KeptMappingTest, TheNextHandleReadsThroughItAtOnce)
{
    system.SetReadsBeforeMapping(1000); // maps on its own only after many reads
    auto file = system.Open(path, OpenMode::ReadOnly);
    EXPECT_EQ(ReadFully(*file, 0, HouseFile().size()), HouseFile());
    EXPECT_EQ(MadeSince(), 0U);
    EXPECT_GE(MappedBytesOf(path), HouseFile().size()) << "kept after the walk's handle closed";
    file->Close();
}

// A mapping holds the open file description it was made from, and a lock belongs to that
// description: a kept mapping must not keep the lock of the handle that made it.
TEST_F(KeptMappingTest, KeepsNoLockOfTheHandleThatMadeIt)
{
    auto locked = system.Open(dir.File("locked"), OpenMode::CreateNew);
    ASSERT_EQ(locked->WriteAt(0, HouseFile()), HouseFile().size());
    ASSERT_TRUE(locked->Lock(LockKind::Exclusive, std::chrono::milliseconds(0)));
    ASSERT_EQ(ReadFully(*locked, 0, kRecord).size(), kRecord);
    ASSERT_EQ(MadeSince(), 1U);
    locked->Close();
    auto next = system.Open(dir.File("locked"), OpenMode::ReadWrite);
    EXPECT_TRUE(next->Lock(LockKind::Exclusive, std::chrono::milliseconds(0)));
    next->Close();
}

// Another program's work on the file between two walks, and what the second walk meets.
struct Change {
    const char* what;
    std::function<void(const TempDir&, const std::string&)> make;
    std::vector<std::string> numbers;
    std::optional<int> error;
    std::uint64_t mappingsMade; // by the second walk, which maps at its first read
};

void WriteAt(const std::string& path, std::size_t offset, const Bytes& bytes)
{
    auto file = RealFileSystem().Open(path, OpenMode::ReadWrite);
    ASSERT_EQ(file->WriteAt(offset, bytes), bytes.size());
    file->Close();
}

std::vector<std::string> WithThird(std::string number)
{
    auto numbers = NumbersUpTo(kHouses);
    numbers[2] = std::move(number);
    return numbers;
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Change kChanges[] = {
    {"a house rewritten",
     [](const TempDir&, const std::string& path) {
         THouseRecord house = MakeHouse("3a", "brick");
         house.SetNext(4);
         WriteAt(path, kRecord * 3, Bytes(house.bytes.begin(), house.bytes.end()));
     },
     WithThird("3a"), std::nullopt, 0},
    {"cut in the middle of house 11",
     [](const TempDir&, const std::string& path) {
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kRecord * 11 + kRecord / 2)), 0);
     },
     NumbersUpTo(10), IoError::ReadBeyondEnd, 0},
    {"cut at the end of house 20",
     [](const TempDir&, const std::string& path) {
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kRecord * 21)), 0);
     },
     NumbersUpTo(20), IoError::ReadBeyondEnd, 0},
    {"grown by houses linked from the last",
     [](const TempDir&, const std::string& path) {
         Bytes more = HouseFile("g");
         more.erase(more.begin(), more.begin() + static_cast<std::ptrdiff_t>(kRecord));
         for (Slot slot = 1; slot < kHouses; ++slot) {
             THouseRecord house;
             std::copy_n(more.begin() + static_cast<std::ptrdiff_t>(kRecord) * (slot - 1), kRecord, house.bytes.begin());
             house.SetNext(kHouses + slot + 1);
             std::copy(house.bytes.begin(), house.bytes.end(), more.begin() + static_cast<std::ptrdiff_t>(kRecord) * (slot - 1));
         }
         WriteAt(path, HouseFile().size(), more);
         THouseRecord last = MakeHouse(std::to_string(kHouses), "brick");
         last.SetNext(kHouses + 1);
         WriteAt(path, kRecord * kHouses, Bytes(last.bytes.begin(), last.bytes.end()));
     },
     Joined(NumbersUpTo(kHouses), NumbersUpTo(kHouses, "g")), std::nullopt, 0}, // into the room mapped past its end
    {"grown past the room mapped beyond its end",
     [](const TempDir&, const std::string& path) {
         const auto far = static_cast<Slot>((std::size_t{8} << 20) / kRecord);
         const THouseRecord house = MakeHouse("far", "brick");
         WriteAt(path, kRecord * far, Bytes(house.bytes.begin(), house.bytes.end()));
         THouseRecord last = MakeHouse(std::to_string(kHouses), "brick");
         last.SetNext(far);
         WriteAt(path, kRecord * kHouses, Bytes(last.bytes.begin(), last.bytes.end()));
     },
     Joined(NumbersUpTo(kHouses), {"far"}), std::nullopt, 1},
    {"replaced by rename",
     [](const TempDir& dir, const std::string& path) {
         WriteBytes(dir.File("new"), HouseFile("r"));
         ASSERT_EQ(::rename(dir.File("new").c_str(), path.c_str()), 0);
     },
     NumbersUpTo(kHouses, "r"), std::nullopt, 1},
};

TEST(KeptMappings, TheNextWalkSeesTheFileAsItIsNow)
{
    for (const Change& change : kChanges) {
        const TempDir dir;
        const std::string path = dir.File("houses");
        WriteBytes(path, HouseFile());
        PosixFileSystem system(kMapAtOnce);
        ASSERT_TRUE(WalkHouses(system, path, [](Slot) {}).mapped);
        const std::uint64_t made = system.Mappings().MappingsMade();
        change.make(dir, path);
        const WalkOutcome outcome = WalkHouses(system, path, [](Slot) {});
        EXPECT_EQ(outcome.numbers, change.numbers) << change.what;
        EXPECT_EQ(outcome.error, change.error) << change.what;
        EXPECT_EQ(system.Mappings().MappingsMade() - made, change.mappingsMade) << change.what;
    }
}

// The file's last name goes, by removal or by another file renamed over it.
const std::pair<const char*, std::function<void(const TempDir&, const std::string&)>> kGoings[] = {
    {"removed", [](const TempDir&, const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }},
    {"replaced",
     [](const TempDir& dir, const std::string& path) {
         WriteBytes(dir.File("new"), HouseFile("r"));
         ASSERT_EQ(::rename(dir.File("new").c_str(), path.c_str()), 0);
     }},
};

TEST(KeptMappings, AFileWhoseNameIsGoneIsUnmappedAtTheNextUse)
{
    for (const auto& [what, going] : kGoings) {
        const TempDir dir;
        const std::string path = dir.File("houses");
        WriteBytes(path, HouseFile());
        PosixFileSystem system(kMapAtOnce);
        ASSERT_TRUE(WalkHouses(system, path, [](Slot) {}).mapped);
        const std::size_t kept = system.Mappings().Count();
        ASSERT_GE(MappedBytesOf(path), HouseFile().size()) << what;
        going(dir, path);
        EXPECT_GE(MappedBytesOf(path + " (deleted)"), HouseFile().size()) << what << ": still held until used";
        WriteBytes(dir.File("other"), HouseFile());
        system.Open(dir.File("other"), OpenMode::ReadOnly)->Close();
        EXPECT_EQ(MappedBytesOf(path + " (deleted)"), 0U) << what << ": dropped on opening a file not kept";
        EXPECT_EQ(system.Mappings().Count(), kept - 1) << what;
    }
}

TEST(KeptMappings, KeepsTheLastFewFilesUsed)
{
    const TempDir dir;
    const auto name = [&dir](std::size_t file) { return dir.File("houses" + std::to_string(file)); };
    PosixFileSystem system(kMapAtOnce);
    const auto walk = [&](std::size_t file) { return WalkHouses(system, name(file), [](Slot) {}); };
    const std::size_t files = KeptMappings::kMaxKept + 2;
    for (std::size_t file = 0; file < files; ++file) {
        WriteBytes(name(file), HouseFile());
        ASSERT_TRUE(walk(file).mapped);
        if (file == KeptMappings::kMaxKept) {
            walk(1); // used again, so the oldest is now file 2
        }
    }
    EXPECT_EQ(system.Mappings().Count(), KeptMappings::kMaxKept);
    for (std::size_t file = 0; file < files; ++file) {
        EXPECT_EQ(MappedBytesOf(name(file)) > 0, file != 0 && file != 2) << file;
    }
    const std::uint64_t made = system.Mappings().MappingsMade();
    walk(files - 1);
    EXPECT_EQ(system.Mappings().MappingsMade(), made) << "a kept file";
    walk(0);
    EXPECT_EQ(system.Mappings().MappingsMade(), made + 1) << "a file pushed out";
}

// The window's database has a file system of its own: opening another database lets go of
// the old one's descriptors and mappings at once, so that removing its files frees their space.
TEST(KeptMappings, NamingAnotherDatabaseLetsGoOfTheOldFiles)
{
    const TempDir dir;
    {
        FileSet maker;
        MakeSmallTown(maker, dir);
    }
    FileSet files;
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        file.Open(InfoOf(level).shape.size);
        std::vector<std::uint8_t> header(static_cast<std::size_t>(InfoOf(level).shape.size));
        file.Read(header);
        file.Close();
    }
    ASSERT_GT(MappedBytesOf(dir.File("town.db")), 0U);
    files.AssignNames(DeriveFileNames(dir.File("other.db")));
    for (const char* name : {"town.db", "town.wec", "town.ulc", "town.kvr"}) {
        EXPECT_EQ(MappedBytesOf(dir.File(name)), 0U) << name;
        EXPECT_EQ(DescriptorsOn(dir.File(name)), 0) << name;
    }
}

} // namespace
