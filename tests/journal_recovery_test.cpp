#include "store/database_lock.h"
#include "store/entry_commands.h"
#include "store/io_error.h"
#include "store/journal_file.h"
#include "tests/child_process.h"
#include "tests/fault_file_system.h"
#include "tests/sampled_loops.h"
#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<Selected> kStreet = {{W("А"), 0}, {W("Жэк 1"), 0}, {W("Лесная"), 0}};

std::vector<std::string> House(const std::string& number) { return {number, "kind", "1960", "40", "5"}; }

// The power goes now: whatever was written since each file's last flush is lost. A command's
// journal entry is flushed, its writes in place are not.
void CutPowerNow(FaultFileSystem& disk)
{
    disk.PowerCutAfter(disk.Calls() + 1);
    disk.TypeOf("/");
    disk.Reset();
}

std::vector<std::string> Houses(FileSystem& system, const TempDir& dir)
{
    FileSet files(system);
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    const auto lock = LockDatabase(files, LockKind::Shared);
    return HouseKeys(files.HouseFile, ReadBranch(files.StreetFile, 1).Child());
}

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun RunTool(const std::vector<std::string>& args, FileSystem& system)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTool(args, ToolStreams{out, err}, system);
    return {status, out.str(), err.str()};
}

// A small town with three houses added after it was made, each committed, none of them in
// place in the record files: the power went before the files were flushed.
class CommittedButNotInPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSet files(disk);
        MakeSmallTown(files, dir);
        disk.Reset();
        for (const char* number : {"2", "4", "5"}) {
            AddEntry(files, Level::House, kStreet, House(number));
        }
        expected = {ReadBytes(dir.File("town.db")), ReadBytes(dir.File("town.kvr"))};
        CutPowerNow(disk);
        ASSERT_NE(ReadBytes(dir.File("town.kvr")), expected[1]) << "the houses' writes were lost";
    }

    const TempDir dir;
    FaultFileSystem disk;
    std::vector<std::vector<std::uint8_t>> expected;
};

TEST_F(CommittedButNotInPlace, TheNextProgramWritesThemAgainBeforeItShowsAnything)
{
    EXPECT_EQ(Houses(disk, dir), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")), expected[1]) << "byte for byte what the commands wrote";
    EXPECT_FALSE(JournalFile(disk, dir.File("town.db")).Look().HoldsEntries()) << "emptied once in place";
}

TEST_F(CommittedButNotInPlace, CheckCompletesThemFirst)
{
    const ToolRun run = RunTool({"check", dir.File("town.db")}, disk);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")), expected[1]);
}

// Read-only media: nothing can be completed, so the window shows nothing without the entries
// and check reports them, having checked the files as they are.
TEST_F(CommittedButNotInPlace, OnReadOnlyMediaTheyAreReportedAndNothingIsShownWithoutThem)
{
    const std::vector<std::uint8_t> houses = ReadBytes(dir.File("town.kvr"));
    disk.MakeReadOnly();
    FileSet files(disk);
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    try {
        LockDatabase(files, LockKind::Shared);
        ADD_FAILURE() << "shown without its committed changes";
    } catch (const JournalError& error) {
        EXPECT_NE(std::string(error.what()).find("недоступны для записи"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(dir.File("town.jnl")), std::string::npos) << error.what();
    }
    disk.MakeReadOnly();
    const ToolRun run = RunTool({"check", dir.File("town.db")}, disk);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(dir.File("town.jnl") + ": "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("districts=2"), std::string::npos) << "the files were checked as they are: " << run.out;
    EXPECT_EQ(ReadBytes(dir.File("town.kvr")), houses);
}

// A call of the completion that fails: only files that cannot be written are reported as
// such (EROFS); an input-output error, whose number 5 is the table's "access denied", says
// what it is. Either way the next opening completes the entries.
TEST_F(CommittedButNotInPlace, AFailureWhileCompletingIsReportedAsWhatItIs)
{
    const struct {
        int number;
        const char* says;
        bool readOnly;
    } failures[] = {{EIO, "Ошибка ввода-вывода", false}, {EROFS, "File access denied", true}};
    const char* const names[] = {"town.db", "town.wec", "town.ulc", "town.kvr", "town.jnl"};
    std::vector<std::vector<std::uint8_t>> left;
    for (const char* name : names) {
        left.push_back(ReadBytes(dir.File(name)));
    }
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.number);
        for (std::size_t i = 0; i < left.size(); ++i) {
            WriteBytes(dir.File(names[i]), left[i]);
        }
        bool failedAWrite = false;
        for (long call = 1;; ++call) {
            disk.Reset();
            disk.FailCall(call, failure.number);
            try {
                Houses(disk, dir);
                break;
            } catch (const std::exception& error) {
                const std::string& name = disk.CallName(call);
                if (name.find("WriteAt") == std::string::npos || name.find("town.kvr") == std::string::npos) {
                    continue;
                }
                failedAWrite = true;
                const std::string message = error.what();
                EXPECT_NE(message.find(failure.says), std::string::npos) << name << ": " << message;
                EXPECT_EQ(message.find("недоступны для записи") != std::string::npos, failure.readOnly)
                    << name << ": " << message;
            }
        }
        EXPECT_TRUE(failedAWrite) << "no write of the completion was failed";
        disk.Reset();
        EXPECT_EQ(Houses(disk, dir), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    }
}

// An entry cut short was never reported done: the ones before it are completed, it is dropped.
TEST_F(CommittedButNotInPlace, AnEntryCutShortIsDroppedAndTheOnesBeforeItKept)
{
    std::vector<std::uint8_t> journal = ReadBytes(dir.File("town.jnl"));
    journal.resize(journal.size() - 7);
    WriteBytes(dir.File("town.jnl"), journal);
    EXPECT_EQ(Houses(disk, dir), (std::vector<std::string>{"1", "2", "3", "4"}));
    const CheckReport report = CheckDatabase(dir.File("town.db"), {}, disk);
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
    EXPECT_EQ(report.Lost(), 0);
}

// An emptying keeps the journal's length, so that the next commits overwrite blocks the file
// has: entries left beyond the live ones, whole and sound, are never taken for theirs, with
// the note of what is in place or without it (after a restart).
TEST(JournalKeptLength, EntriesLeftFromBeforeAnEmptyingAreNeverRecovered)
{
    const TempDir dir;
    FaultFileSystem disk;
    JournalFile journal(disk, dir.File("town.db"));
    const auto Entry = [](std::uint64_t sequence) {
        const std::array<std::uint8_t, 1> before{0};
        const std::array<std::uint8_t, 1> after{static_cast<std::uint8_t>(sequence)};
        FileChange change{3, 64, 64, {}, {}};
        change.AddRange(8, before, after);
        return JournalEntry{sequence, {change}};
    };
    const std::uint64_t length = Entry(1).EncodedSize();
    journal.Start(false);
    for (std::uint64_t sequence = 1; sequence <= 3; ++sequence) {
        journal.Append(Entry(sequence), kJournalHeaderSize + (sequence - 1) * length);
    }
    journal.MarkApplied(3, kJournalHeaderSize + 3 * length);
    journal.Empty(3);
    const std::size_t kept = ReadBytes(dir.File("town.jnl")).size();
    EXPECT_EQ(kept, kJournalHeaderSize + 3 * length);
    EXPECT_FALSE(journal.Look().HoldsEntries());
    EXPECT_EQ(journal.Look().AppendAt(), kJournalHeaderSize);

    journal.Append(Entry(4), kJournalHeaderSize);
    EXPECT_EQ(ReadBytes(dir.File("town.jnl")).size(), kept) << "the commit changed the journal's size";
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "in the same run");
        if (restarted) {
            CutPowerNow(disk);
        }
        const JournalState state = journal.Look();
        EXPECT_EQ(state.appliedKnown, !restarted);
        EXPECT_TRUE(state.NeedsRecovery());
        EXPECT_EQ(journal.EntriesToRecover(state), std::vector<JournalEntry>{Entry(4)});
    }
    journal.MarkApplied(4, kJournalHeaderSize + length);
    const JournalState applied = journal.Look();
    EXPECT_FALSE(applied.NeedsRecovery());
    EXPECT_TRUE(applied.HoldsEntries());
    EXPECT_EQ(applied.AppendAt(), kJournalHeaderSize + length);
}

// A journal that cannot be read is no journal anyone can trust: every command refuses with a
// message naming it, writes nothing, and check reports it.
TEST_F(CommittedButNotInPlace, ADamagedJournalStopsEveryCommandWithAClearMessage)
{
    const std::string journal = dir.File("town.jnl");
    const std::vector<std::uint8_t> journalBytes = ReadBytes(journal);
    const struct {
        const char* what;
        std::function<void()> damage;
        const char* says;
    } damages[] = {
        {"a bad checksum in the header",
         [&] {
             std::vector<std::uint8_t> bytes = journalBytes;
             bytes[20] ^= 0x40;
             WriteBytes(journal, bytes);
         },
         "повреждён"},
        {"a folder", [&] { std::filesystem::remove(journal), std::filesystem::create_directory(journal); }, "не обычный файл"},
        {"a FIFO", [&] { std::filesystem::remove_all(journal), ::mkfifo(journal.c_str(), 0600); }, "не обычный файл"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        damage.damage();
        const auto before = ReadBytes(dir.File("town.kvr"));
        FileSet files(disk);
        files.AssignNames(DeriveFileNames(dir.File("town.db")));
        try {
            AddEntry(files, Level::House, kStreet, House("9"));
            ADD_FAILURE() << "written past a damaged journal";
        } catch (const JournalError& error) {
            EXPECT_NE(std::string(error.what()).find(journal), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(damage.says), std::string::npos) << error.what();
        }
        EXPECT_EQ(ReadBytes(dir.File("town.kvr")), before);
        const ToolRun run = RunTool({"check", dir.File("town.db")}, disk);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(journal + ": "), std::string::npos) << run.out;
        std::filesystem::remove_all(journal);
    }
}

// Reads the numbers a child reported done, one a line, until it closes its end.
std::set<std::string> ReportedDone(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::set<std::string> done;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        done.insert(line);
    }
    return done;
}

// Adds houses `prefix`0, `prefix`1, ... and reports each once AddEntry has returned.
pid_t SpawnAdder(const TempDir& dir, const std::string& prefix, int count, int reportFd)
{
    return Spawn([&dir, prefix, count, reportFd] {
        FileSet files;
        files.AssignNames(DeriveFileNames(dir.File("town.db")));
        for (int i = 0; i < count; ++i) {
            const std::string number = prefix + std::to_string(i);
            AddEntry(files, Level::House, kStreet, House(number));
            const std::string line = number + "\n";
            if (::write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                throw std::runtime_error("report");
            }
        }
    });
}

// Two programs commit into one database at once, one of them killed again and again at any
// moment: every add reported done is there, and the files are sound with no slot lost.
TEST(JournalTwoPrograms, AddsReportedDoneSurviveAnotherProgramKilledMidCommand)
{
    const TempDir dir;
    {
        FileSet files;
        MakeSmallTown(files, dir);
    }
    int steady[2];
    ASSERT_EQ(::pipe(steady), 0);
    const int adds = LoopsSampled() ? 500 : 2000;
    const pid_t calm = SpawnAdder(dir, "a", adds, steady[1]);
    ::close(steady[1]);
    std::set<std::string> done;
    std::thread reader([&] { done = ReportedDone(steady[0]); });

    std::mt19937 random(7);
    int kills = 0;
    int round = 0;
    for (;; ++round) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t victim = SpawnAdder(dir, "k" + std::to_string(round) + "-", adds, report[1]);
        ::close(report[1]);
        std::set<std::string> victimDone;
        std::thread victimReader([&] { victimDone = ReportedDone(report[0]); });
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
        kills += ::kill(victim, SIGKILL) == 0 ? 1 : 0;
        ExitStatusOf(victim);
        victimReader.join();
        ::close(report[0]);
        for (const std::string& number : victimDone) {
            done.insert(number);
        }
        int status = 0;
        if (::waitpid(calm, &status, WNOHANG) == calm) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the steady program's adds all succeeded";
            break;
        }
    }
    reader.join();
    ::close(steady[0]);

    EXPECT_GT(kills, 3);
    const std::vector<std::string> houses = Houses(RealFileSystem(), dir);
    const std::set<std::string> present(houses.begin(), houses.end());
    for (int i = 0; i < adds; ++i) {
        EXPECT_TRUE(present.contains("a" + std::to_string(i))) << i;
    }
    for (const std::string& number : done) {
        EXPECT_TRUE(present.contains(number)) << number << " was reported done";
    }
    const CheckReport report = CheckDatabase(dir.File("town.db"), {}, RealFileSystem());
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
    EXPECT_EQ(report.Lost(), 0) << report.Summary();
}

} // namespace
