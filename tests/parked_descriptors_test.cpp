// A closed file's descriptor is parked for the next opening of the same name, and must open
// exactly what opening the name afresh would: the file the name leads to now, in the mode
// asked for, holding no lock of the handle that parked it.

#include "store/parked_descriptors.h"
#include "store/process_token.h"
#include "store/posix_file_system.h"
#include "tests/child_process.h"
#include "tests/mapped_file_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// How many of this process's descriptors are open on `path`, a removed file's included.
int DescriptorsOn(const std::string& path)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        count += !error && (target == path || target == path + " (deleted)") ? 1 : 0;
    }
    return count;
}

Bytes Record(std::uint8_t fill) { return Bytes(kRecord, fill); }

void WriteFile(const std::string& path, std::uint8_t fill) { WriteBytes(path, Record(fill)); }

Bytes ReadOpened(PosixFileSystem& system, const std::string& path, OpenMode mode)
{
    auto file = system.Open(path, mode);
    Bytes bytes = ReadFully(*file, 0, kRecord);
    file->Close();
    return bytes;
}

TEST(ParkedDescriptors, TheNextOpeningOfTheSameFileTakesTheClosedDescriptor)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteFile(path, 1);
    PosixFileSystem system;
    EXPECT_EQ(ReadOpened(system, path, OpenMode::ReadWrite), Record(1));
    EXPECT_EQ(DescriptorsOn(path), 2) << "the parked one and the kept mapping's";
    const std::uint64_t reused = system.Park().Reused();
    WriteFile(path, 2);
    EXPECT_EQ(ReadOpened(system, path, OpenMode::ReadWrite), Record(2)) << "written in place meanwhile";
    EXPECT_EQ(system.Park().Reused(), reused + 1);
    EXPECT_EQ(DescriptorsOn(path), 2);
}

// What happens to the name between a close and the next opening.
struct NameChange {
    const char* what;
    void (*make)(const TempDir&, const std::string&);
    int errorNumber;       // of the next opening; 0: it opens
    std::uint8_t fill = 0; // of what it reads then
};

const NameChange kNameChanges[] = {
    {"replaced by rename",
     [](const TempDir& dir, const std::string& path) {
         WriteFile(dir.File("new"), 7);
         ASSERT_EQ(std::rename(dir.File("new").c_str(), path.c_str()), 0);
     },
     0, 7},
    {"removed", [](const TempDir&, const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, ENOENT},
    {"made a folder",
     [](const TempDir&, const std::string& path) {
         ASSERT_EQ(::unlink(path.c_str()), 0);
         std::filesystem::create_directory(path);
     },
     EISDIR},
};

TEST(ParkedDescriptors, ANameLeadingElsewhereOpensWhatItLeadsToNow)
{
    for (const NameChange& change : kNameChanges) {
        const TempDir dir;
        const std::string path = dir.File("houses");
        WriteFile(path, 1);
        PosixFileSystem system(kNeverMap);
        ReadOpened(system, path, OpenMode::ReadWrite);
        ASSERT_EQ(DescriptorsOn(path), 1) << change.what;
        const std::uint64_t reused = system.Park().Reused();
        change.make(dir, path);
        try {
            EXPECT_EQ(ReadOpened(system, path, OpenMode::ReadWrite), Record(change.fill)) << change.what;
            EXPECT_EQ(change.errorNumber, 0) << change.what;
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), change.errorNumber) << change.what;
        }
        EXPECT_EQ(system.Park().Reused(), reused) << change.what;
        WriteFile(dir.File("other"), 3);
        ReadOpened(system, dir.File("other"), OpenMode::ReadOnly);
        EXPECT_EQ(DescriptorsOn(path), change.errorNumber == 0 ? 1 : 0)
            << change.what << ": the old file's descriptor is closed by the next opening of a file not parked";
    }
}

TEST(ParkedDescriptors, AReadOnlyDescriptorIsNeverGivenForWriting)
{
    const TempDir dir;
    const std::string path = dir.File("houses");
    WriteFile(path, 1);
    PosixFileSystem system;
    ReadOpened(system, path, OpenMode::ReadOnly);
    auto file = system.Open(path, OpenMode::ReadWrite);
    EXPECT_EQ(file->WriteAt(0, Record(5)), kRecord);
    file->Close();
    EXPECT_EQ(ReadBytes(path), Record(5));
}

// The lock of a handle belongs to its open file description, which the park keeps: closing the
// handle must still let go of the lock, for other programs and for a child made by fork, which
// shares the parent's descriptions and so must not take the parent's parked descriptors.
TEST(ParkedDescriptors, ALockEndsWithItsHandleThoughTheDescriptorIsParked)
{
    const TempDir dir;
    const std::string path = dir.File("town.db");
    WriteFile(path, 1);
    PosixFileSystem system;
    for (const LockKind kind : {LockKind::Exclusive, LockKind::Shared}) {
        auto locked = system.Open(path, OpenMode::ReadWrite);
        ASSERT_TRUE(locked->Lock(kind, std::chrono::milliseconds(0)));
        locked->Close();
        ASSERT_GE(system.Park().Count(), 1U);
        const pid_t child = Spawn([&] {
            const std::uint64_t reused = system.Park().Reused();
            auto other = system.Open(path, OpenMode::ReadWrite);
            if (system.Park().Reused() != reused ||
                !other->Lock(LockKind::Exclusive, std::chrono::milliseconds(0))) {
                throw std::runtime_error("a parent's description");
            }
            other->Close();
        });
        EXPECT_EQ(ExitStatusOf(child), 0);
    }
    auto again = system.Open(path, OpenMode::ReadWrite);
    EXPECT_TRUE(again->Lock(LockKind::Exclusive, std::chrono::milliseconds(0))) << "taken again from the park";
    again->Close();
}

TEST(ParkedDescriptors, KeepsTheLastFewClosed)
{
    const TempDir dir;
    PosixFileSystem system(kNeverMap);
    const std::size_t files = ParkedDescriptors::kMaxParked + 3;
    for (std::size_t file = 0; file < files; ++file) {
        const std::string path = dir.File("f" + std::to_string(file));
        WriteFile(path, 1);
        ReadOpened(system, path, OpenMode::ReadOnly);
    }
    EXPECT_EQ(system.Park().Count(), ParkedDescriptors::kMaxParked);
    EXPECT_EQ(DescriptorsOn(dir.File("f0")), 0);
    EXPECT_EQ(DescriptorsOn(dir.File("f" + std::to_string(files - 1))), 1);
}

} // namespace

// The token that tells the park's owner: the same on every ask in one process, another in a child
// made by fork, and the child's own on every ask there.
TEST(ProcessToken, StaysInAProcessAndChangesInAForkedChild)
{
    const std::uint64_t parent = ProcessToken();
    EXPECT_NE(parent, 0U);
    EXPECT_EQ(ProcessToken(), parent);
    const pid_t child = Spawn([parent] {
        const std::uint64_t own = ProcessToken();
        if (own == parent || own == 0 || ProcessToken() != own) {
            throw std::runtime_error("the parent's token");
        }
    });
    EXPECT_EQ(ExitStatusOf(child), 0);
    EXPECT_EQ(ProcessToken(), parent);
}
