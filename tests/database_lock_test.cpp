#include "store/database_lock.h"
#include "store/entry_commands.h"
#include "store/io_error.h"
#include "tests/child_process.h"
#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace {

// A child that holds the lock until told to let go, through two pipes.
class LockHolder {
public:
    LockHolder(const std::string& path, LockKind kind)
    {
        if (::pipe(held_) != 0 || ::pipe(release_) != 0) {
            throw std::runtime_error("pipe");
        }
        child_ = Spawn([&] {
            const DatabaseLock lock(RealFileSystem(), path, kind);
            char byte = 1;
            if (::write(held_[1], &byte, 1) != 1 || ::read(release_[0], &byte, 1) != 1) {
                throw std::runtime_error("pipe");
            }
        });
        char byte = 0;
        if (::read(held_[0], &byte, 1) != 1) {
            throw std::runtime_error("the child never took the lock");
        }
    }
    ~LockHolder()
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(release_[1], &byte, 1);
        ExitStatusOf(child_);
        for (const int fd : {held_[0], held_[1], release_[0], release_[1]}) {
            ::close(fd);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    int held_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
};

std::vector<std::vector<std::uint8_t>> Images(const FileSet& files)
{
    return {ReadBytes(files.DistrictFile.Path()), ReadBytes(files.OfficeFile.Path()),
            ReadBytes(files.StreetFile.Path()), ReadBytes(files.HouseFile.Path())};
}

// Two programs adding into one database at once, each add under the exclusive lock, as every
// writing command runs: no slot is taken twice, every entry is there and the files are sound.
TEST(DatabaseLock, TwoProcessesAddingAtOnceLoseNothing)
{
    constexpr int kAddsEach = 1500;
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const std::string path = files.DistrictFile.Path();
    std::vector<pid_t> children;
    for (const char* program : {"a", "b"}) {
        children.push_back(Spawn([&path, program] {
            FileSet own;
            own.AssignNames(DeriveFileNames(path));
            // Falling names mostly go in near the head, so the walks stay short.
            for (int i = kAddsEach; i-- > 0;) {
                char name[16];
                std::snprintf(name, sizeof name, "%05d%s", i, program);
                const DatabaseLock lock(RealFileSystem(), path, LockKind::Exclusive);
                AddRecordUnder(own, Level::District, NoLink, MakeBranch(name));
            }
        }));
    }
    for (const pid_t child : children) {
        EXPECT_EQ(ExitStatusOf(child), 0);
    }

    std::vector<std::string> expected;
    for (int i = 0; i < kAddsEach; ++i) {
        for (const char* program : {"a", "b"}) {
            char name[16];
            std::snprintf(name, sizeof name, "%05d%s", i, program);
            expected.emplace_back(name);
        }
    }
    EXPECT_EQ(BranchKeys(files.DistrictFile, RootHead(files)), expected);
    const CheckReport report = CheckDatabase(path);
    EXPECT_EQ(report.Summary(), "districts=3000 offices=0 streets=0 houses=0 free=0 lost=0 problems=0");
}

// Readers share the database; a writer waits for them, and a reader for a writer.
TEST(DatabaseLock, ReadersShareAndAWriterExcludesEveryOther)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const std::string path = files.DistrictFile.Path();
    {
        const LockHolder reader(path, LockKind::Shared);
        EXPECT_NO_THROW(DatabaseLock(RealFileSystem(), path, LockKind::Shared, std::chrono::milliseconds(0)));
        EXPECT_THROW(DatabaseLock(RealFileSystem(), path, LockKind::Exclusive, std::chrono::milliseconds(0)),
                     DatabaseBusyError);
    }
    {
        const LockHolder writer(path, LockKind::Exclusive);
        try {
            DatabaseLock lock(RealFileSystem(), path, LockKind::Shared, std::chrono::milliseconds(100));
            ADD_FAILURE() << "the lock was had";
        } catch (const DatabaseBusyError& error) {
            EXPECT_EQ(std::string(error.what()), "База данных занята другой программой: \"" + path +
                                                     "\". Ничего не изменено; повторите команду позже.");
        }
    }
    EXPECT_NO_THROW(DatabaseLock(RealFileSystem(), path, LockKind::Exclusive, std::chrono::milliseconds(0)))
        << "the holder's end released it";
}

// The lock is kept by its own descriptor: the command opening and closing the district file
// again and again does not drop it.
TEST(DatabaseLock, ClosingAnotherDescriptorOfTheFileKeepsIt)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const std::string path = files.DistrictFile.Path();
    const DatabaseLock lock(RealFileSystem(), path, LockKind::Exclusive);
    files.DistrictFile.Open(TBranchRecord::kSize);
    files.DistrictFile.Close();
    const pid_t child = Spawn([&path] {
        DatabaseLock other(RealFileSystem(), path, LockKind::Shared, std::chrono::milliseconds(0));
    });
    EXPECT_EQ(ExitStatusOf(child), 1) << "the child got the lock";
}

// A tool command meeting a database another program holds says so, with an exit status of its
// own (a script may try again; bad input it may not), and changes no byte.
TEST(DatabaseLock, AToolCommandOnABusyDatabaseWritesNothing)
{
    const TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    AddRecordUnder(files, Level::District, NoLink, MakeBranch("a"));
    const std::string path = files.DistrictFile.Path();
    const auto before = Images(files);
    const LockHolder other(path, LockKind::Exclusive);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"reclaim", path},
                                                 std::vector<std::string>{"check", path},
                                                 std::vector<std::string>{"export", path, "-o", dir.File("out.csv")}}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunTool(args, ToolStreams{out, err}), ExitBusy) << args[0];
        EXPECT_EQ(err.str(), "housing-tool " + args[0] + ": the database \"" + path +
                                 "\" is busy: another program is working on it; nothing was done, try again\n");
        EXPECT_EQ(Images(files), before);
        EXPECT_FALSE(FileExists(dir.File("out.csv")));
    }
}

} // namespace
