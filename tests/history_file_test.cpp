#include "platform/platform_error.h"
#include "store/io_error.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "views/input_history.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A device, a FIFO or an oversized file where a history file is expected is refused with the
// file's name and why, and never read: a FIFO without a writer would block, /dev/zero never ends.
TEST(HistoryFile, WhatIsNotARegularFileOrIsTooLargeIsRefusedUnread)
{
    const TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    {
        const int fd = ::open(dir.File("huge").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kHistoryFileLimit + 1)), 0);
        ::close(fd);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"fifo", "Not a regular file: a device or a pipe cannot hold remembered values."},
        {"zero", "Not a regular file: a device or a pipe cannot hold remembered values."},
        {"huge", "File too large for a list of remembered values."},
    };
    for (const auto& [name, why] : cases) {
        const std::string message = "Cannot open file \"" + dir.File(name) + "\". " + why;
        try {
            LoadHistory(dir.File(name));
            ADD_FAILURE() << name << " was read";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.what(), message);
        }
        try {
            RememberInput(dir.File(name), "1");
            ADD_FAILURE() << name << " was written";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_EQ(ReadBytes(dir.File("huge")).size(), kHistoryFileLimit + 1) << "nothing appended";
}

// Remembering a value with any of its file calls failing, shortened, or followed by a power
// cut: the failure is an IoError, and the file holds whole lines, the new one or not at all;
// a success survives a power cut.
TEST(HistoryFile, RememberingWithAnyCallFailingLeavesWholeLines)
{
    enum class Kind { Error, Short, PowerCut };
    for (const bool exists : {true, false}) {
        for (const Kind kind : {Kind::Error, Kind::Short, Kind::PowerCut}) {
            long calls = 0;
            for (long call = 0; call == 0 || call <= calls; ++call) {
                const TempDir dir;
                const std::string file = dir.File("cb1.txt");
                const std::string before = exists ? "12\r\n14\r\n" : "";
                if (exists) {
                    WriteBytes(file, BytesOf(before));
                }
                FaultFileSystem disk;
                if (call > 0 && kind == Kind::Error) {
                    disk.FailCall(call, ENOSPC);
                } else if (call > 0 && kind == Kind::Short) {
                    disk.ShortTransferAt(call);
                } else if (call > 0) {
                    disk.PowerCutAfter(call);
                }
                bool failed = false;
                try {
                    RememberInput(file, "16а", disk);
                } catch (const IoError&) {
                    failed = true;
                }
                if (call == 0) {
                    calls = disk.Calls();
                    continue;
                }
                SCOPED_TRACE(disk.CallName(call));
                const Bytes after = ReadBytes(file);
                const bool whole = after == BytesOf(before + "16а\r\n");
                EXPECT_TRUE(whole || after == BytesOf(before));
                if (!failed && kind != Kind::PowerCut) {
                    EXPECT_TRUE(whole);
                }
                if (!failed && kind == Kind::PowerCut) {
                    EXPECT_TRUE(whole) << "reported done, so on the disk";
                }
            }
            EXPECT_GE(calls, 5);
        }
    }
}

// A history file grown to its bound by the program's own appends: remembering one more value
// succeeds and never takes the file past the bound; when the value does not fit, the oldest
// values make room, and every line left is a whole value.
TEST(HistoryFile, AFileFullOfItsOwnAppendsDropsItsOldestValues)
{
    std::string full;
    for (long value = 0; full.size() + 10 <= kHistoryFileLimit; ++value) {
        char line[32];
        std::snprintf(line, sizeof line, "v%07ld\r\n", value);
        full += line;
    }
    const std::size_t left = kHistoryFileLimit - full.size();
    struct Case {
        const char* name;
        std::string value;
        bool oldestKept;
    };
    const std::vector<Case> cases = {
        {"a value that just fits", std::string(left - 2, 'a'), true},
        {"a value one byte too long", std::string(left - 1, 'b'), false},
        {"a long value", std::string(254, 'c'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const std::string path = dir.File("cb1.txt");
        WriteBytes(path, BytesOf(full));

        RememberInput(path, c.value);

        const std::vector<std::string> lines = LoadHistory(path);
        EXPECT_LE(ReadBytes(path).size(), kHistoryFileLimit);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), c.value);
        EXPECT_EQ(lines.front() == "v0000000", c.oldestKept);
        EXPECT_EQ(lines.front().size(), 8u) << "a value cut in part: " << lines.front();
        EXPECT_EQ(lines[lines.size() - 2], full.substr(full.size() - 10, 8)) << "the newest old value is gone";
        EXPECT_FALSE(FileExists(path + ".new"));
    }
}

} // namespace
