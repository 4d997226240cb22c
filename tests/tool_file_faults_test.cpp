#include "store/database_lock.h"
#include "store/entry_commands.h"
#include "tests/fault_file_system.h"
#include "tests/sampled_loops.h"
#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/command_line.h"
#include "tools/import.h"
#include "tools/tool_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status;
    std::string err;
};

Outcome RunCommand(const std::vector<std::string>& args, FileSystem& system)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTool(args, ToolStreams{out, err}, system);
    return {status, err.str()};
}

// Input that is not a regular file is refused before it is read: a link to an endless
// device, a FIFO with no writer, a folder; and input past the limit is refused unread.
TEST(ToolImportInput, WhatIsNotARegularFileOrIsTooLargeIsRefusedUnread)
{
    const TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    std::filesystem::create_directory(dir.File("folder"));
    {
        const int fd = ::open(dir.File("huge").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kImportInputLimit + 1)), 0) << "a sparse file";
        ::close(fd);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"fifo", "is not a regular file; import reads a json or csv file"},
        {"zero", "is not a regular file; import reads a json or csv file"},
        {"folder", "is not a regular file; import reads a json or csv file"},
        {"huge", "is larger than 1024 MB, more than any town an import is meant for"},
    };
    for (const auto& [name, why] : cases) {
        const Outcome outcome = RunCommand({"import", dir.File(name), dir.File("town.db")}, RealFileSystem());
        EXPECT_EQ(outcome.status, ExitUnusable) << name;
        EXPECT_EQ(outcome.err, "housing-tool import: \"" + dir.File(name) + "\" " + why + "\n");
        EXPECT_FALSE(FileExists(dir.File("town.db"))) << name;
    }
}

enum class Kind { Error, ShortTransfer, PowerCut };

// Every writing command of the tool, run with each of its file calls failed in turn, for each
// kind of failure: the failure is reported, and afterwards the database is sound (check finds
// at most lost slots) or, for a new one, absent or whole and never in the way of making it
// again; an export leaves no output or a whole one.
TEST(ToolFileFaults, EveryCallOfEveryWritingCommandFailedInTurnLeavesSoundFiles)
{
    struct Command {
        const char* label;
        std::function<std::vector<std::string>(const TempDir&)> args;
    };
    const std::vector<Command> commands = {
        {"reclaim", [](const TempDir& dir) { return std::vector<std::string>{"reclaim", dir.File("town.db")}; }},
        {"export", [](const TempDir& dir) {
             return std::vector<std::string>{"export", dir.File("town.db"), "-o", dir.File("out.csv")};
         }},
        {"import", [](const TempDir& dir) {
             return std::vector<std::string>{"import", dir.File("in.csv"), dir.File("new.db")};
         }},
        {"generate", [](const TempDir& dir) {
             return std::vector<std::string>{"generate", dir.File("new.db"), "--houses", "30"};
         }},
    };
    for (const Command& command : commands) {
        for (const Kind kind : {Kind::Error, Kind::ShortTransfer, Kind::PowerCut}) {
            // Sampled, each kind fails other calls, so that the three together still meet them all.
            const long step = LoopsSampled() ? 3 : 1;
            const long first = 1 + static_cast<long>(kind) % step;
            long calls = 0;
            for (long call = 0; call == 0 || call <= calls; call = call == 0 ? first : call + step) {
                const TempDir dir;
                FaultFileSystem disk;
                MakeTownWithLostHouses(dir, disk, {"1", "2"}, 1);
                ASSERT_EQ(RunCommand({"export", dir.File("town.db"), "-o", dir.File("in.csv")}, disk).status, ExitOk);
                const auto expected = ReadBytes(dir.File("in.csv"));
                disk.Reset();
                if (kind == Kind::Error && call > 0) {
                    disk.FailCall(call, EIO);
                } else if (kind == Kind::ShortTransfer && call > 0) {
                    disk.ShortTransferAt(call);
                } else if (call > 0) {
                    disk.PowerCutAfter(call);
                }
                const Outcome outcome = RunCommand(command.args(dir), disk);
                if (call == 0) {
                    ASSERT_EQ(outcome.status, ExitOk) << command.label << ": " << outcome.err;
                    calls = disk.Calls();
                    continue;
                }
                SCOPED_TRACE(std::string(command.label) + ", call " + std::to_string(call) + " " +
                             disk.CallName(call));
                if (outcome.status != ExitOk) {
                    EXPECT_EQ(outcome.err.rfind(std::string("housing-tool ") + command.label + ": ", 0), 0u);
                }
                disk.Reset();
                // As the next program to open it: what the journal holds is completed first.
                { const DatabaseLock settle(disk, dir.File("town.db"), LockKind::Exclusive); }
                EXPECT_TRUE(CheckDatabase(dir.File("town.db"), {}, disk).problems.empty());
                if (FileExists(dir.File("new.db"))) {
                    const CheckReport made = CheckDatabase(dir.File("new.db"), {}, disk);
                    EXPECT_TRUE(made.problems.empty()) << made.Summary();
                    EXPECT_EQ(made.Lost(), 0);
                } else if (command.label == std::string("import") || command.label == std::string("generate")) {
                    // Whatever the failure left, the same set can be made again.
                    const Outcome retry = RunCommand(command.args(dir), disk);
                    EXPECT_EQ(retry.status, ExitOk) << retry.err;
                    EXPECT_TRUE(CheckDatabase(dir.File("new.db"), {}, disk).problems.empty());
                }
                if (FileExists(dir.File("out.csv"))) {
                    EXPECT_EQ(ReadBytes(dir.File("out.csv")), expected) << "an output is whole or absent";
                }
            }
            EXPECT_GT(calls, 5) << command.label;
        }
    }
}

} // namespace
