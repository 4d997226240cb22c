#include "store/chain.h"
#include "store/entry_commands.h"
#include "store/file_sync.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"
#include "tools/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The selections of the first entries of their lists, and of the entry at `lastRow` of the
// last list.
std::vector<Selected> Path(std::initializer_list<const char*> names, int lastRow = 0)
{
    std::vector<Selected> path;
    for (const char* name : names) {
        path.push_back({W(name), 0});
    }
    path.back().index = lastRow;
    return path;
}

std::vector<std::string> Branch(const char* name) { return {W(name), "info"}; }
std::vector<std::string> House(const char* number) { return {number, "kind", "1960", "40", "5"}; }

// The writes and syncs of the calls made since the last Reset, in order: "kvr 3" for a
// write of slot 3 of the house file, "sync kvr" for its sync, "sync folder" for the folder's.
// Reads, opens and closes are left out: they put nothing on the disk.
std::vector<std::string> WritesAndSyncs(const FaultFileSystem& disk, const FileNames& names)
{
    const std::map<std::string, std::pair<std::string, int>> files = {
        {names.district, {"db", TBranchRecord::kSize}},
        {names.office, {"wec", TBranchRecord::kSize}},
        {names.street, {"ulc", TBranchRecord::kSize}},
        {names.house, {"kvr", THouseRecord::kSize}}};
    std::vector<std::string> trace;
    for (long call = 1; call <= disk.Calls(); ++call) {
        const std::string& name = disk.CallName(call);
        const std::string kind = name.substr(0, name.find(' '));
        if (kind == "SyncDirectory") {
            trace.push_back("sync folder");
            continue;
        }
        if (kind != "WriteAt" && kind != "Sync" && kind != "Truncate") {
            continue;
        }
        const auto& [label, size] = files.at(name.substr(kind.size() + 1));
        if (kind == "WriteAt") {
            trace.push_back(label + " " + std::to_string(disk.CallOffset(call) / static_cast<std::uint64_t>(size)));
        } else {
            trace.push_back((kind == "Sync" ? "sync " : "cut ") + label);
        }
    }
    return trace;
}

void CollectKeys(FileSet& files, std::size_t depth, Slot head, std::multiset<std::string>& keys)
{
    RecordFile& file = FileOf(files, LevelAt(depth));
    if (depth + 1 == kLevelCount) {
        for (const std::string& key : HouseKeys(file, head)) {
            keys.insert(key);
        }
        return;
    }
    std::vector<std::pair<std::string, Slot>> entries;
    file.Open(TBranchRecord::kSize);
    WalkChain<TBranchRecord>(file, head, [&](Slot, const TBranchRecord& record) {
        entries.emplace_back(record.Key(), record.Child());
    });
    file.Close();
    for (const auto& [key, child] : entries) {
        keys.insert(key);
        CollectKeys(files, depth + 1, child, keys);
    }
}

// The key of every live entry, from the districts down.
std::multiset<std::string> LiveKeys(FileSet& files)
{
    std::multiset<std::string> keys;
    CollectKeys(files, 0, RootHead(files), keys);
    return keys;
}

struct Command {
    std::string label;
    bool freeSlots;
    std::function<void(FileSet&)> run;
    // Its writes and syncs: each order sync between the steps it protects, and nothing else.
    std::vector<std::string> trace;
    // The entries the command may lose when it fails part-way: the one it changes or deletes,
    // with everything below it. Every other entry of the town must stay.
    std::vector<const char*> mayLose;
};

// Add: a slot from the free chain leaves it on the disk first; the record is on the disk
// before the link to it is written. Delete: the unlink is on the disk before any release, the
// released slots before the headers that lead to them. Replace: unlink, rewrite and link, each
// on the disk before the next; an entry that keeps its place is one write.
std::vector<Command> Commands()
{
    return {
        {"add a district at the head, past the end", false,
         [](FileSet& files) { AddEntry(files, Level::District, {}, Branch("0")); },
         {"db 4", "sync db", "db 1", "sync db"}, {}},
        {"add a house between two, past the end", false,
         [](FileSet& files) { AddEntry(files, Level::House, Path({"А", "Жэк 1", "Лесная"}), House("2")); },
         {"kvr 3", "sync kvr", "kvr 1", "sync kvr"}, {}},
        {"add an office at the head, from the free chain", true,
         [](FileSet& files) { AddEntry(files, Level::Office, Path({"А"}), Branch("0")); },
         {"wec 0", "sync wec", "wec 2", "sync wec", "db 2", "sync db"}, {}},
        {"add a street at the end, from the free chain", true,
         [](FileSet& files) { AddEntry(files, Level::Street, Path({"А", "Жэк 1"}), Branch("Я")); },
         {"ulc 0", "sync ulc", "ulc 2", "sync ulc", "ulc 1", "sync ulc"}, {}},
        {"add a house between two, from the free chain", true,
         [](FileSet& files) { AddEntry(files, Level::House, Path({"А", "Жэк 1", "Лесная"}), House("2")); },
         {"kvr 0", "sync kvr", "kvr 3", "sync kvr", "kvr 1", "sync kvr"}, {}},
        {"replace a house keeping its place", false,
         [](FileSet& files) { ReplaceEntry(files, Level::House, Path({"А", "Жэк 1", "Лесная", "1"}), House("2")); },
         {"kvr 1", "sync kvr"}, {"1"}},
        {"replace a street, the only one", false,
         [](FileSet& files) { ReplaceEntry(files, Level::Street, Path({"А", "Жэк 1", "Лесная"}), Branch("Я")); },
         {"ulc 1", "sync ulc"}, {"Лесная", "1", "3"}},
        {"replace the first house, moving it to the end", false,
         [](FileSet& files) { ReplaceEntry(files, Level::House, Path({"А", "Жэк 1", "Лесная", "1"}), House("Я")); },
         {"ulc 1", "sync ulc", "kvr 1", "sync kvr", "kvr 2", "sync kvr"}, {"1"}},
        {"replace the first district, moving it to the end", false,
         [](FileSet& files) { ReplaceEntry(files, Level::District, Path({"А"}), Branch("Я")); },
         {"db 1", "sync db", "db 2", "sync db", "db 3", "sync db"}, {"А", "Жэк 1", "Лесная", "1", "3"}},
        {"delete the first house", false,
         [](FileSet& files) { DeleteEntry(files, Level::House, Path({"А", "Жэк 1", "Лесная", "1"})); },
         {"ulc 1", "sync ulc", "kvr 1", "sync kvr", "kvr 0", "sync kvr"}, {"1"}},
        {"delete the last house", false,
         [](FileSet& files) { DeleteEntry(files, Level::House, Path({"А", "Жэк 1", "Лесная", "3"}, 1)); },
         {"kvr 1", "sync kvr", "kvr 2", "sync kvr", "kvr 0", "sync kvr"}, {"3"}},
        {"delete an office with its subtree", true,
         [](FileSet& files) { DeleteEntry(files, Level::Office, Path({"А", "Жэк 1"})); },
         {"db 2", "sync db", "kvr 1", "kvr 2", "ulc 1", "wec 1", "sync wec", "sync ulc", "sync kvr", "wec 0",
          "ulc 0", "kvr 0", "sync kvr", "sync ulc", "sync wec"},
         {"Жэк 1", "Лесная", "1", "3"}},
        {"delete the first district with its subtree", false,
         [](FileSet& files) { DeleteEntry(files, Level::District, Path({"А"})); },
         {"db 1", "sync db", "kvr 1", "kvr 2", "ulc 1", "wec 1", "db 2", "sync db", "sync wec", "sync ulc",
          "sync kvr", "db 0", "wec 0", "ulc 0", "kvr 0", "sync kvr", "sync ulc", "sync wec", "sync db"},
         {"А", "Жэк 1", "Лесная", "1", "3"}},
    };
}

// Each writing command makes exactly the writes and syncs of its row, in that order.
// Whatever the table says, a sync follows the last write of every file written (the command
// reports success with its writes on the disk), and no file is synced with nothing written
// since its last sync.
TEST(CommandSyncs, EachCommandSyncsWhatItWroteInTheOrderThatProtectsTheFiles)
{
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.label);
        const TempDir dir;
        FaultFileSystem disk;
        FileSet files(disk);
        MakeSmallTown(files, dir, command.freeSlots);
        disk.Reset();
        command.run(files);
        const std::vector<std::string> trace = WritesAndSyncs(disk, DeriveFileNames(files.DistrictFile.Path()));
        EXPECT_EQ(trace, command.trace);

        std::set<std::string> unsynced;
        for (const std::string& step : trace) {
            const std::string file = step.substr(step.find(' ') + 1);
            if (step.rfind("sync ", 0) == 0) {
                EXPECT_EQ(unsynced.erase(file), 1u) << "synced with nothing written: " << file;
            } else {
                unsynced.insert(step.substr(0, step.find(' ')));
            }
        }
        EXPECT_TRUE(unsynced.empty()) << "written after its last sync: " << *unsynced.begin();
    }
}

// A power cut after any call of any writing command, with every choice of the places written
// since their file's last sync reaching the disk all the same (pages go back in any order):
// check finds at most lost slots, and no entry is lost but those the command was changing or
// deleting.
TEST(CommandSyncs, PowerCutWithUnsyncedWritesLandingInAnyOrderLeavesSoundFiles)
{
    long runs = 0;
    for (const Command& command : Commands()) {
        std::multiset<std::string> spared;
        long calls = 0;
        {
            const TempDir dir;
            FaultFileSystem disk;
            FileSet files(disk);
            MakeSmallTown(files, dir, command.freeSlots);
            spared = LiveKeys(files);
            for (const char* key : command.mayLose) {
                spared.erase(W(key));
            }
            disk.Reset();
            command.run(files);
            calls = disk.Calls();
        }
        for (long call = 1; call <= calls; ++call) {
            // The first run, keeping nothing, tells how many places the cut finds.
            int places = 0;
            for (std::uint32_t kept = 0; kept < (std::uint32_t{1} << places); ++kept) {
                const TempDir dir;
                FaultFileSystem disk;
                FileSet files(disk);
                MakeSmallTown(files, dir, command.freeSlots);
                disk.Reset();
                disk.PowerCutAfter(call, kept);
                try {
                    command.run(files);
                } catch (const std::exception&) {
                    // The cut is reported as a failed call; the files tell the rest.
                }
                places = disk.UnsyncedPlacesAtCut();
                ASSERT_LT(places, 16) << command.label;
                ++runs;
                SCOPED_TRACE(command.label + ", power cut after call " + std::to_string(call) + " " +
                             disk.CallName(call) + ", kept places " + std::to_string(kept));
                disk.Reset();
                const CheckReport after = CheckDatabase(files.DistrictFile.Path(), {}, disk);
                ASSERT_TRUE(after.problems.empty()) << after.problems.front().file << ": slot "
                                                    << after.problems.front().slot << ": "
                                                    << after.problems.front().what;
                const std::multiset<std::string> live = LiveKeys(files);
                for (const std::string& key : spared) {
                    EXPECT_TRUE(live.contains(key)) << "lost: " << key;
                }
            }
        }
    }
    EXPECT_GT(runs, 500);
}

} // namespace
