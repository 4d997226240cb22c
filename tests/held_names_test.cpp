// While a database lock holds the names of its files, the file system asks what a name leads
// to once: an opening of the same name takes what the first found, until this program changes
// the file or the name through the same file system, or the last hold ends. Without a hold every
// opening asks again.

#include "store/database_lock.h"
#include "store/posix_file_system.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Names {
    std::string path;  // the held name
    std::string other; // a file of another content, moved over the held name by another program
};

// Another program puts a new file in place of the one at `names.path`.
void ReplaceFromOutside(const Names& names)
{
    ASSERT_EQ(std::rename(names.other.c_str(), names.path.c_str()), 0);
}

struct HeldCase {
    const char* what;
    int holds;    // HoldNames calls before the first opening
    int releases; // ReleaseNames calls after it
    // What happens once the first opening's handle is open; the handle is closed after it.
    std::function<void(PosixFileSystem&, FileHandle&, const Names&)> meanwhile;
    bool firstFileAgain; // whether the next opening gives the file the first found
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.what; }

class HeldNamesTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldNamesTest, TheNextOpeningTakesWhatTheFirstFoundUntilSomethingChanges)
{
    const HeldCase& c = GetParam();
    const TempDir dir;
    const Names names{dir.File("town.kvr"), dir.File("elsewhere")};
    WriteBytes(names.path, std::vector<std::uint8_t>(64, 1));
    WriteBytes(names.other, std::vector<std::uint8_t>(64, 2));
    PosixFileSystem system;
    const std::vector<std::string> held{names.path};
    for (int i = 0; i < c.holds; ++i) {
        system.HoldNames(held);
    }

    auto first = system.Open(names.path, OpenMode::ReadWrite);
    const FileIdentity found = first->Identity();
    c.meanwhile(system, *first, names);
    first->Close();
    for (int i = 0; i < c.releases; ++i) {
        system.ReleaseNames(held);
    }

    auto next = system.Open(names.path, OpenMode::ReadWrite);
    EXPECT_EQ(next->Identity() == found, c.firstFileAgain) << c.what;
    next->Close();
}

const std::vector<std::uint8_t> kByte{7};

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldNamesTest,
    ::testing::Values(
        HeldCase{"not held: every opening asks", 0, 0,
                 [](PosixFileSystem&, FileHandle&, const Names& n) { ReplaceFromOutside(n); }, false},
        HeldCase{"held: the name is trusted, whatever another program did", 1, 0,
                 [](PosixFileSystem&, FileHandle&, const Names& n) { ReplaceFromOutside(n); }, true},
        HeldCase{"held twice, released once: still trusted", 2, 1,
                 [](PosixFileSystem&, FileHandle&, const Names& n) { ReplaceFromOutside(n); }, true},
        HeldCase{"the last hold released", 1, 1,
                 [](PosixFileSystem&, FileHandle&, const Names& n) { ReplaceFromOutside(n); }, false},
        HeldCase{"a write through a handle of the name", 1, 0,
                 [](PosixFileSystem&, FileHandle& file, const Names& n) {
                     ReplaceFromOutside(n);
                     file.WriteAt(0, kByte);
                 },
                 false},
        HeldCase{"a write that is flushed with it", 1, 0,
                 [](PosixFileSystem&, FileHandle& file, const Names& n) {
                     ReplaceFromOutside(n);
                     file.WriteDurably(0, kByte);
                 },
                 false},
        HeldCase{"writes gathered", 1, 0,
                 [](PosixFileSystem&, FileHandle& file, const Names& n) {
                     ReplaceFromOutside(n);
                     const std::vector<std::span<const std::uint8_t>> pieces{kByte, kByte};
                     file.WriteGathered(0, pieces);
                 },
                 false},
        HeldCase{"a truncation", 1, 0,
                 [](PosixFileSystem&, FileHandle& file, const Names& n) {
                     ReplaceFromOutside(n);
                     file.Truncate(8);
                 },
                 false},
        HeldCase{"a rename onto the name through the file system", 1, 0,
                 [](PosixFileSystem& system, FileHandle&, const Names& n) { system.Rename(n.other, n.path); },
                 false},
        HeldCase{"the name removed through the file system and made again", 1, 0,
                 [](PosixFileSystem& system, FileHandle&, const Names& n) {
                     system.Remove(n.path);
                     ReplaceFromOutside(n);
                 },
                 false},
        HeldCase{"the name opened to be made anew", 1, 0,
                 [](PosixFileSystem& system, FileHandle&, const Names& n) {
                     ReplaceFromOutside(n);
                     system.Open(n.path, OpenMode::CreateOrTruncate)->Close();
                 },
                 false}),
    [](const ::testing::TestParamInfo<HeldCase>& param) { return "Case" + std::to_string(param.index); });

// The lock holds the four files' names and the journal's while it lives, and lets them go with
// it, also when it could not be had.
TEST(HeldNamesOfALock, HeldWhileTheLockLivesAndLetGoAfter)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    PosixFileSystem& system = dynamic_cast<PosixFileSystem&>(files.DistrictFile.System());
    const std::string district = files.DistrictFile.Path();
    const std::string houses = files.HouseFile.Path();
    const std::string spare = dir.File("spare");
    const auto houseFileAfterReplacing = [&] {
        std::FILE* copy = std::fopen(spare.c_str(), "wb");
        std::fclose(copy);
        auto first = system.Open(houses, OpenMode::ReadWrite);
        const FileIdentity before = first->Identity();
        first->Close();
        EXPECT_EQ(std::rename(spare.c_str(), houses.c_str()), 0);
        auto after = system.Open(houses, OpenMode::ReadWrite);
        const bool same = after->Identity() == before;
        after->Close();
        return same;
    };
    {
        const DatabaseLock lock(system, district, LockKind::Exclusive);
        EXPECT_TRUE(houseFileAfterReplacing()) << "held: the file the lock was taken on";
    }
    EXPECT_FALSE(houseFileAfterReplacing()) << "let go with the lock";
}

} // namespace
