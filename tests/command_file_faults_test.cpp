#include "store/entry_commands.h"
#include "store/io_error.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Kind { Error, DiskFull, ShortTransfer, PowerCut };

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Error: return "error";
    case Kind::DiskFull: return "disk full";
    case Kind::ShortTransfer: return "short transfer";
    case Kind::PowerCut: break;
    }
    return "power cut";
}

// Arms the fault of `kind` at call `call`; call 0 arms nothing, for the run that counts the
// calls.
void Arm(FaultFileSystem& disk, Kind kind, long call)
{
    if (call == 0) {
        return;
    }
    switch (kind) {
    case Kind::Error: disk.FailCall(call, EIO); return;
    case Kind::DiskFull: disk.FailCall(call, ENOSPC); return;
    case Kind::ShortTransfer: disk.ShortTransferAt(call); return;
    case Kind::PowerCut: disk.PowerCutAfter(call); return;
    }
}

// The selections down to each level's first entry: А, Жэк 1, Лесная, 1.
std::vector<Selected> PathTo(Level level)
{
    const std::vector<Selected> all = {{W("А"), 0}, {W("Жэк 1"), 0}, {W("Лесная"), 0}, {"1", 0}};
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(IndexOf(level) + 1)};
}

std::vector<std::string> FieldsFor(Level level, const std::string& key)
{
    if (HasChildren(level)) {
        return {key, "info"};
    }
    return {key, "kind", "1960", "40", "5"};
}

struct Command {
    std::string label;
    std::function<void(FileSet&)> run;
};

std::vector<Command> WindowCommands()
{
    std::vector<Command> commands;
    for (const Level level : kLevels) {
        const std::string name = InfoOf(level).singular;
        commands.push_back({"add " + name, [level](FileSet& files) {
                                const std::vector<Selected> path = PathTo(level);
                                AddEntry(files, level, std::span(path).first(IndexOf(level)), FieldsFor(level, "2"));
                            }});
        commands.push_back({"replace " + name, [level](FileSet& files) {
                                ReplaceEntry(files, level, PathTo(level), FieldsFor(level, W("Я")));
                            }});
        commands.push_back({"delete " + name, [level](FileSet& files) { DeleteEntry(files, level, PathTo(level)); }});
    }
    return commands;
}

// Every window command that writes, run through the store with each of its file calls failed
// in turn, for each kind of failure: the failure is reported with the file layer's text, and
// afterwards check finds at most lost slots, no cross-link, loop, unsorted chain or partial
// record.
TEST(CommandFileFaults, EveryCallOfEveryWindowCommandFailedInTurnLeavesSoundFiles)
{
    long runs = 0;
    for (const Command& command : WindowCommands()) {
        for (const Kind kind : {Kind::Error, Kind::DiskFull, Kind::ShortTransfer, Kind::PowerCut}) {
            long calls = 0;
            for (long call = 0; call == 0 || call <= calls; ++call) {
                const TempDir dir;
                FaultFileSystem disk;
                FileSet files(disk);
                MakeSmallTown(files, dir);
                disk.Reset();
                Arm(disk, kind, call);
                std::string failure;
                try {
                    command.run(files);
                } catch (const std::exception& error) {
                    failure = error.what();
                }
                if (call == 0) {
                    ASSERT_EQ(failure, "") << command.label;
                    calls = disk.Calls();
                    continue;
                }
                ++runs;
                SCOPED_TRACE(command.label + ", " + NameOf(kind) + " at call " + std::to_string(call) + " " +
                             disk.CallName(call));
                // The last call closes the lock's own descriptor, after every write is synced;
                // nothing is lost when that close fails.
                const bool releasesLock = call == calls && disk.CallName(call).rfind("Close", 0) == 0;
                if (kind == Kind::Error && !releasesLock) {
                    EXPECT_NE(failure.find("I/O error 5"), std::string::npos) << "reported: \"" << failure << "\"";
                }
                if (kind == Kind::DiskFull && disk.CallName(call).rfind("WriteAt", 0) == 0) {
                    EXPECT_NE(failure.find(IoError::TextFor(IoError::DiskFull)), std::string::npos) << failure;
                }
                disk.Reset();
                const CheckReport report = CheckDatabase(files.DistrictFile.Path(), {}, disk);
                EXPECT_TRUE(report.problems.empty()) << report.problems.front().file << ": slot "
                                                     << report.problems.front().slot << ": "
                                                     << report.problems.front().what;
            }
            EXPECT_GT(calls, 5) << command.label;
        }
    }
    EXPECT_GT(runs, 1000);
}

// "Создать" with each of its file calls failed in turn: afterwards there is no half-made set:
// either four whole files that check finds sound, or none of the three siblings.
TEST(CommandFileFaults, CreateFailedAtAnyCallLeavesAWholeSetOrNone)
{
    for (const Kind kind : {Kind::Error, Kind::DiskFull, Kind::ShortTransfer, Kind::PowerCut}) {
        long calls = 0;
        for (long call = 0; call == 0 || call <= calls; ++call) {
            const TempDir dir;
            FaultFileSystem disk;
            FileSet files(disk);
            files.AssignNames(DeriveFileNames(dir.File("town.db")));
            Arm(disk, kind, call);
            bool failed = false;
            try {
                CreateNewFileSet(files);
            } catch (const std::exception&) {
                failed = true;
            }
            if (call == 0) {
                ASSERT_FALSE(failed);
                calls = disk.Calls();
                continue;
            }
            SCOPED_TRACE(std::string(NameOf(kind)) + " at call " + std::to_string(call) + " " + disk.CallName(call));
            disk.Reset();
            const bool anySibling = FileExists(dir.File("town.wec")) || FileExists(dir.File("town.ulc")) ||
                                    FileExists(dir.File("town.kvr"));
            const bool allFour = FileExists(dir.File("town.db")) && FileExists(dir.File("town.wec")) &&
                                 FileExists(dir.File("town.ulc")) && FileExists(dir.File("town.kvr"));
            if (allFour) {
                const CheckReport report = CheckDatabase(dir.File("town.db"), {}, disk);
                EXPECT_TRUE(report.problems.empty()) << report.Summary();
            }
            if (failed && kind != Kind::PowerCut) {
                EXPECT_FALSE(anySibling) << "a failed create removes what it made, so it can be tried anew";
            }
            if (!failed && kind != Kind::PowerCut) {
                EXPECT_TRUE(allFour);
            }
        }
        EXPECT_GT(calls, 5);
    }
}

} // namespace
