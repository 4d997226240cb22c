#include "store/database_change.h"
#include "store/database_lock.h"
#include "store/entry_commands.h"
#include "store/io_error.h"
#include "tests/fault_file_system.h"
#include "tests/sampled_loops.h"
#include "tests/store_fixture.h"
#include "tools/check.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The bytes of the four record files: what a command changes and nothing else.
using Content = std::array<std::vector<std::uint8_t>, 4>;

Content ContentOf(const TempDir& dir)
{
    return {ReadBytes(dir.File("town.db")), ReadBytes(dir.File("town.wec")), ReadBytes(dir.File("town.ulc")),
            ReadBytes(dir.File("town.kvr"))};
}

// What the next program to open the database does first: complete the journal.
void Settle(FileSystem& system, const TempDir& dir)
{
    const DatabaseLock lock(system, dir.File("town.db"), LockKind::Exclusive);
}

// The selections of the named entries, each the first of its list but the last, at `lastRow`.
std::vector<Selected> Path(std::initializer_list<const char*> names, int lastRow = 0);

// The small town, and for every other command a journal that was written and emptied before,
// so that the command's entry goes over old ones.
void MakeTown(FileSet& files, const TempDir& dir, bool freeSlots, bool usedJournal)
{
    MakeSmallTown(files, dir, freeSlots);
    if (usedJournal) {
        AddEntry(files, Level::District, {}, {W("Ъ"), "old entry"});
        DeleteEntry(files, Level::District, Path({"Ъ"}, 2));
        ASSERT_TRUE(CheckpointDatabase(files));
    }
}

std::vector<Selected> Path(std::initializer_list<const char*> names, int lastRow)
{
    std::vector<Selected> path;
    for (const char* name : names) {
        path.push_back({W(name), 0});
    }
    path.back().index = lastRow;
    return path;
}

std::vector<std::string> Branch(const char* name) { return {W(name), "info"}; }
std::vector<std::string> House(const char* number, const char* floors = "5")
{
    return {number, W("панельный"), "1975", "60", floors};
}

struct Command {
    std::string label;
    bool freeSlots;
    std::function<void(FileSet&)> run;
    bool usedJournal = false;
};

// Every kind of change the window makes, at every level, with slots past the end and from the
// free chain, replaces that keep the entry's place and that move it.
std::vector<Command> Commands()
{
    const std::vector<Selected> street = Path({"А", "Жэк 1", "Лесная"});
    return {
        {"add a district at the head", false, [](FileSet& f) { AddEntry(f, Level::District, {}, Branch("0")); }},
        {"add an office from the free chain", true,
         [](FileSet& f) { AddEntry(f, Level::Office, Path({"А"}), Branch("Я")); }},
        {"add a street at the head", false,
         [](FileSet& f) { AddEntry(f, Level::Street, Path({"А", "Жэк 1"}), Branch("0")); }},
        {"add a house between two", false, [street](FileSet& f) { AddEntry(f, Level::House, street, House("2")); }},
        {"add a house from the free chain", true,
         [street](FileSet& f) { AddEntry(f, Level::House, street, House("9")); }},
        {"replace a house in place", false,
         [](FileSet& f) {
             ReplaceEntry(f, Level::House, Path({"А", "Жэк 1", "Лесная", "1"}), {"1", W("блочный"), "2009", "60", "17"});
         }},
        {"replace a house, moving it", false,
         [](FileSet& f) { ReplaceEntry(f, Level::House, Path({"А", "Жэк 1", "Лесная", "1"}), House("5")); }},
        {"replace the first district, moving it", false,
         [](FileSet& f) { ReplaceEntry(f, Level::District, Path({"А"}), Branch("Я")); }},
        {"replace an office in place", false,
         [](FileSet& f) { ReplaceEntry(f, Level::Office, Path({"А", "Жэк 1"}), {W("Жэк 1"), "new info"}); }},
        {"delete a district with its subtree", false,
         [](FileSet& f) { DeleteEntry(f, Level::District, Path({"А"})); }},
        {"delete an office with its subtree", true,
         [](FileSet& f) { DeleteEntry(f, Level::Office, Path({"А", "Жэк 1"})); }},
        {"delete a street with its houses", false,
         [](FileSet& f) { DeleteEntry(f, Level::Street, Path({"А", "Жэк 1", "Лесная"})); }},
        {"delete a house", false, [](FileSet& f) { DeleteEntry(f, Level::House, Path({"А", "Жэк 1", "Лесная", "3"}, 1)); }},
    };
}

enum class Fault { Error, DiskFull, ShortTransfer, PowerCut, TornPowerCut };

const char* NameOf(Fault fault)
{
    switch (fault) {
    case Fault::Error: return "error";
    case Fault::DiskFull: return "disk full";
    case Fault::ShortTransfer: return "short transfer";
    case Fault::PowerCut: return "power cut";
    case Fault::TornPowerCut: break;
    }
    return "power cut tearing sectors";
}

// The subsets of `places` unsynced places a power cut may keep: all of them when there are few,
// otherwise none, all and a fixed sample.
std::vector<std::uint32_t> KeptSubsets(int places)
{
    const int bits = std::min(places, 31);
    const std::uint32_t all = bits == 0 ? 0 : (std::uint32_t{1} << bits) - 1;
    std::vector<std::uint32_t> subsets;
    const int limit = LoopsSampled() ? 4 : 6;
    if (bits <= limit) {
        for (std::uint32_t kept = 0; kept <= all; ++kept) {
            subsets.push_back(kept);
        }
        return subsets;
    }
    subsets = {0, all};
    std::mt19937 random(static_cast<std::uint32_t>(places));
    for (int i = 0; i < (LoopsSampled() ? 6 : 40); ++i) {
        subsets.push_back(static_cast<std::uint32_t>(random()) & all);
    }
    return subsets;
}

struct Outcome {
    bool failed = false;
    std::string failure;
    int unsyncedPlaces = 0;
};

// Runs `command` on a fresh small town with the fault armed at `call` (0: none), then settles
// the database as the next program would and returns what happened.
Outcome RunWithFault(const Command& command, const TempDir& dir, Fault fault, long call, std::uint32_t kept,
                     long* calls = nullptr)
{
    FaultFileSystem disk;
    FileSet files(disk);
    MakeTown(files, dir, command.freeSlots, command.usedJournal);
    disk.Reset();
    if (fault == Fault::TornPowerCut) {
        disk.TearWritesIntoSectors();
    }
    if (call > 0) {
        switch (fault) {
        case Fault::Error: disk.FailCall(call, EIO); break;
        case Fault::DiskFull: disk.FailCall(call, ENOSPC); break;
        case Fault::ShortTransfer: disk.ShortTransferAt(call); break;
        case Fault::PowerCut:
        case Fault::TornPowerCut: disk.PowerCutAfter(call, kept); break;
        }
    }
    Outcome outcome;
    try {
        command.run(files);
    } catch (const std::exception& error) {
        outcome.failed = true;
        outcome.failure = error.what();
    }
    if (calls != nullptr) {
        *calls = disk.Calls();
    }
    outcome.unsyncedPlaces = disk.UnsyncedPlacesAtCut();
    disk.Reset();
    Settle(disk, dir);
    return outcome;
}

Content ContentBefore(const Command& command)
{
    const TempDir dir;
    FileSet files;
    MakeTown(files, dir, command.freeSlots, command.usedJournal);
    return ContentOf(dir);
}

void ExpectSound(const TempDir& dir)
{
    const CheckReport report = CheckDatabase(dir.File("town.db"), {}, RealFileSystem());
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
    EXPECT_EQ(report.Lost(), 0) << report.Summary();
}

// Every command of the window, with each of its file calls failed in turn in every way a disk
// fails, and a power cut after each call keeping any subset of the unsynced writes (whole or
// torn between sectors): once the next program has opened the database, its files hold
// exactly what they held before the command or exactly what the command makes of them, check
// finds nothing wrong and no slot is lost; a command that reported success is there.
TEST(CommandAtomicity, EveryCommandIsAllOrNothingWhateverFailsOrWhereverThePowerGoes)
{
    long runs = 0;
    std::vector<Command> commands = Commands();
    for (std::size_t i = 1; i < commands.size(); i += 2) {
        commands[i].usedJournal = true;
        commands[i].label += ", over an emptied journal";
    }
    for (const Command& command : commands) {
        const Content before = ContentBefore(command);
        long calls = 0;
        Content after;
        {
            const TempDir dir;
            ASSERT_FALSE(RunWithFault(command, dir, Fault::Error, 0, 0, &calls).failed) << command.label;
            after = ContentOf(dir);
            ASSERT_NE(after, before) << command.label;
        }
        const long step = LoopsSampled() ? 3 : 1;
        for (const Fault fault :
             {Fault::Error, Fault::DiskFull, Fault::ShortTransfer, Fault::PowerCut, Fault::TornPowerCut}) {
            const long first = 1 + static_cast<long>(command.label.size() % 3) % step;
            for (long call = first; call <= calls; call += step) {
                const bool cut = fault == Fault::PowerCut || fault == Fault::TornPowerCut;
                int places = 0;
                if (cut) {
                    const TempDir probe;
                    places = RunWithFault(command, probe, fault, call, 0).unsyncedPlaces;
                }
                for (const std::uint32_t kept : cut ? KeptSubsets(places) : std::vector<std::uint32_t>{0}) {
                    SCOPED_TRACE(command.label + ", " + NameOf(fault) + " after call " + std::to_string(call) +
                                 ", kept " + std::to_string(kept));
                    const TempDir dir;
                    const Outcome outcome = RunWithFault(command, dir, fault, call, kept);
                    const Content now = ContentOf(dir);
                    EXPECT_TRUE(now == before || now == after) << outcome.failure;
                    if (!outcome.failed) {
                        EXPECT_TRUE(now == after) << "a command reported done is there";
                    }
                    if (fault == Fault::Error && outcome.failed) {
                        EXPECT_NE(outcome.failure.find("(ошибка 5), файл"), std::string::npos) << outcome.failure;
                    }
                    ExpectSound(dir);
                    ++runs;
                }
            }
        }
    }
    EXPECT_GT(runs, LoopsSampled() ? 500 : 5000);
}

// A replace that keeps the entry's place writes one house record of 1,280 bytes, which
// straddles sectors: after a cut that tears it, the house reads wholly old or wholly new.
TEST(CommandAtomicity, ATornRecordIsNeverShownMixed)
{
    const Command replace = Commands()[5];
    long calls = 0;
    {
        const TempDir dir;
        RunWithFault(replace, dir, Fault::TornPowerCut, 0, 0, &calls);
    }
    int tornRuns = 0;
    for (long call = 1; call <= calls; ++call) {
        const TempDir probe;
        const int places = RunWithFault(replace, probe, Fault::TornPowerCut, call, 0).unsyncedPlaces;
        for (const std::uint32_t kept : KeptSubsets(places)) {
            const TempDir dir;
            RunWithFault(replace, dir, Fault::TornPowerCut, call, kept);
            FileSet files;
            files.AssignNames(DeriveFileNames(dir.File("town.db")));
            const std::vector<std::string> fields =
                SelectedEntryFields(files, Level::House, Path({"А", "Жэк 1", "Лесная", "1"}));
            const std::vector<std::string> oldFields{"1", "", "", "", ""};
            const std::vector<std::string> newFields{"1", W("блочный"), "2009", "60", "17"};
            EXPECT_TRUE(fields == oldFields || fields == newFields)
                << "call " << call << " kept " << kept << ": " << fields[1] << ", " << fields[2] << ", " << fields[4];
            tornRuns += places > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(tornRuns, 0) << "some cut found the record's sectors apart";
}

// The flushes of each command once its journal exists: exactly one, of the journal's entry,
// and no flush of a record file or of the folder.
TEST(CommandAtomicity, EachCommandFlushesOnce)
{
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.label);
        const TempDir dir;
        FaultFileSystem disk;
        FileSet files(disk);
        MakeSmallTown(files, dir, command.freeSlots);
        AddEntry(files, Level::District, {}, Branch("Ш"));
        disk.Reset();
        command.run(files);
        std::vector<std::string> flushes;
        for (long call = 1; call <= disk.Calls(); ++call) {
            const std::string& name = disk.CallName(call);
            if (name.rfind("Sync", 0) == 0) {
                flushes.push_back(name);
            }
        }
        EXPECT_EQ(flushes, std::vector<std::string>{"SyncWritten " + dir.File("town.jnl")});
    }
}

} // namespace
