#include "bench/bench_town.h"
#include "bench/clock_tick.h"
#include "bench/page_snapshot.h"
#include "bench/peer_page.h"
#include "bench/until_drawn.h"
#include "bench/window_session.h"
#include "store/chain.h"
#include "store/database_change.h"
#include "store/entry_commands.h"
#include "tests/record_building.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

namespace {

constexpr int kOpenRuns = 20;
constexpr int kClickRuns = 20;
// Deleting a district takes thousands of adds to rebuild: fewer runs up the hierarchy.
constexpr std::array<int, kLevelCount> kCommandRuns{15, 41, 101, 201};

constexpr const char* kPeerName = "store part and bare Qt window";

// The times of one side for each command at one level.
struct CommandTimes {
    Samples add;
    Samples load;
    Samples replace;
    Samples remove;
};

std::span<const Selected> ParentsOf(const BenchTown& town, Level level)
{
    return std::span<const Selected>(town.path).first(IndexOf(level));
}

// The value fields of the entry the commands add: a key just after the middle entry's, so
// that it lands in the middle of its chain; `variant` changes the second field.
std::vector<std::string> NewFields(const BenchTown& town, Level level, const std::string& variant)
{
    std::string key = town.path[IndexOf(level)].name;
    key.resize(std::min<std::size_t>(key.size(), static_cast<std::size_t>(InfoOf(level).keyCapacity - 1)));
    std::vector<std::string> fields(static_cast<std::size_t>(InfoOf(level).fieldCount), "bench");
    fields[0] = key + "+";
    fields[1] = "bench " + variant;
    return fields;
}

void BuildSqliteSubtree(SqliteTown& sqlite, Level level, std::int64_t id, const Fanout& fanout)
{
    if (!HasChildren(level)) {
        return;
    }
    const Level below = ChildLevel(level);
    for (int i = 0; i < fanout[IndexOf(level)]; ++i) {
        std::vector<std::string> fields(static_cast<std::size_t>(InfoOf(below).fieldCount), "");
        fields[0] = "sub" + std::to_string(i);
        BuildSqliteSubtree(sqlite, below, sqlite.Insert(below, id, fields), fanout);
    }
}

// The store's commands and SQLite's doing the same, case by case: each of ours beside the
// peer's, ours first in one round and the peer's first in the next, so that a disk whose
// flushes cost more at one moment than at another, or still writes back what the other side
// just did, weighs on both alike. Each side's command starts in a tick of the file times'
// clock of its own, as a clerk's do: back to back, a side whose last commit fell in the same
// tick would skip the write of its log's times that every command of a clerk pays.
struct CommandPair {
    CommandTimes store;
    CommandTimes sqlite;
    // A delete with its subtree taken back: the journal's before-bytes written as one command,
    // and SQLite inserting the same rows again in one transaction.
    Samples storeUndo;
    Samples sqliteReinsert;
};

CommandPair StoreAndSqliteCommands(BenchTown& town, Level level)
{
    CommandPair times;
    FileSet files;
    files.AssignNames(town.names);
    FileSet builder;
    builder.AssignNames(town.names);
    const std::span<const Selected> parents = ParentsOf(town, level);
    const std::vector<std::string> fields = NewFields(town, level, "1");
    const std::vector<std::string> changed = NewFields(town, level, "2");
    const std::int64_t parent = level == Level::District ? 0 : town.ids[IndexOf(level) - 1];
    for (int run = 0; run < kCommandRuns[IndexOf(level)]; ++run) {
        const auto Both = [storeFirst = run % 2 == 0](auto&& ours, auto&& peers) {
            const auto inTickOfItsOwn = [](auto&& side) {
                AwaitNextClockTick();
                side();
            };
            if (storeFirst) {
                inTickOfItsOwn(ours);
                inTickOfItsOwn(peers);
            } else {
                inTickOfItsOwn(peers);
                inTickOfItsOwn(ours);
            }
        };
        std::vector<Selected> path(parents.begin(), parents.end());
        std::int64_t id = 0;
        Both(
            [&] {
                times.store.add.Time([&] { AddEntry(files, level, parents, fields); });
                path.push_back(SelectionOfKey(builder, level, parents, fields[0]));
            },
            [&] { times.sqlite.add.Time([&] { id = town.sqlite.Insert(level, parent, fields); }); });
        Both([&] { times.store.load.Time([&] { SelectedEntryFields(files, level, path); }); },
             [&] { times.sqlite.load.Time([&] { town.sqlite.Fields(level, id); }); });
        Both(
            [&] {
                times.store.replace.Time([&] { ReplaceEntry(files, level, path, changed); });
                CloseOpenFiles(files);
                path.back() = SelectionOfKey(builder, level, parents, fields[0]);
                if (HasChildren(level)) {
                    BuildSubtree(builder, level, SlotOfSelected(builder, level, path), town.fanout);
                    // On the disk before the delete is timed, as SQLite's subtree is committed.
                    SyncFiles(builder);
                }
            },
            [&] {
                times.sqlite.replace.Time([&] { town.sqlite.Update(level, id, changed); });
                town.sqlite.Execute("BEGIN");
                BuildSqliteSubtree(town.sqlite, level, id, town.fanout);
                town.sqlite.Execute("COMMIT");
            });
        JournalEntry deleted;
        Both(
            [&] {
                times.store.remove.Time([&] { DeleteEntry(files, level, path); });
                deleted = files.LastChange;
            },
            [&] { times.sqlite.remove.Time([&] { town.sqlite.DeleteWithSubtree(level, id); }); });
        Both(
            [&] {
                times.storeUndo.Time([&] { ApplyAsChange(files, deleted.Reversed(), deleted.sequence); });
                ApplyAsChange(files, deleted, files.LastChange.sequence);
            },
            [&] {
                times.sqliteReinsert.Time([&] {
                    town.sqlite.Execute("BEGIN");
                    id = town.sqlite.Insert(level, parent, fields);
                    BuildSqliteSubtree(town.sqlite, level, id, town.fanout);
                    town.sqlite.Execute("COMMIT");
                });
                town.sqlite.DeleteWithSubtree(level, id);
            });
    }
    return times;
}

// The window and the bare Qt window doing the same commands by turns: a run of ours, then a
// run of the peer's. The peer runs the store routines the window's handlers call and then
// shows, in its widgets, what the window showed after each command.
struct WindowAndPeer {
    CommandTimes window;
    CommandTimes peer;
};

// The window clicked down to the parents of `level`.
WindowAndPeer WindowCommands(BenchTown& town, Level level)
{
    WindowAndPeer times;
    WindowSession window;
    window.Open(town.database);
    for (std::size_t depth = 0; depth < IndexOf(level); ++depth) {
        window.Click(LevelAt(depth), town.path[depth].index);
    }
    PeerPage peer(window.Form());
    const PageSnapshot start = SnapshotOf(window.Form());
    peer.ShowLists(start, 0, kLevelCount);
    peer.ShowTable(start);
    FileSet files;
    files.AssignNames(town.names);
    FileSet builder;
    builder.AssignNames(town.names);
    const std::size_t at = IndexOf(level);
    const std::span<const Selected> parents = ParentsOf(town, level);
    const std::vector<std::string> fields = NewFields(town, level, "1");
    const std::vector<std::string> changed = NewFields(town, level, "2");
    for (int run = 0; run < kCommandRuns[at]; ++run) {
        // The store's and the peer's runs changed the database since the window's last look.
        window.CatchUp();
        window.SetFields(level, fields);
        times.window.add.Time([&] { window.Add(level); });
        const PageSnapshot added = SnapshotOf(window.Form());
        times.window.load.Time([&] { window.LoadForReplace(level); });
        window.SetFields(level, changed);
        times.window.replace.Time([&] { window.Replace(level); });
        const PageSnapshot replaced = SnapshotOf(window.Form());
        const int row = window.RowOf(level, fields[0]);
        window.Click(level, row);
        std::vector<Selected> path(parents.begin(), parents.end());
        path.push_back({fields[0], row});
        if (HasChildren(level)) {
            BuildSubtree(builder, level, SlotOfSelected(builder, level, path), town.fanout);
            SyncFiles(builder);
        }
        window.CatchUp();
        times.window.remove.Time([&] { window.Delete(level); });
        const PageSnapshot deleted = SnapshotOf(window.Form());

        // The window's add and delete follow its catching up, whose check walks the whole
        // database and leaves the processor's caches cold; the peer's follow the same walk.
        window.CatchUp();
        times.peer.add.Time([&] {
            AddEntry(files, level, parents, fields);
            peer.ShowLists(added, at, at + 1);
            peer.ShowTable(added);
            ProcessUntilDrawn();
        });
        path.back() = SelectionOfKey(builder, level, parents, fields[0]);
        times.peer.load.Time([&] {
            peer.ShowFields(level, SelectedEntryFields(files, level, path));
            peer.ShowReplaceButton(level, true);
            ProcessUntilDrawn();
        });
        times.peer.replace.Time([&] {
            ReplaceEntry(files, level, path, changed);
            peer.ShowLists(replaced, at, at + 1);
            peer.ShowReplaceButton(level, false);
            ProcessUntilDrawn();
        });
        CloseOpenFiles(files);
        path.back() = SelectionOfKey(builder, level, parents, fields[0]);
        if (HasChildren(level)) {
            BuildSubtree(builder, level, SlotOfSelected(builder, level, path), town.fanout);
            SyncFiles(builder);
        }
        window.CatchUp();
        times.peer.remove.Time([&] {
            DeleteEntry(files, level, path);
            peer.ShowLists(deleted, at, at + 1);
            ProcessUntilDrawn();
        });
    }
    return times;
}

void OpenAndClicks(BenchTown& town, Report& report)
{
    Samples storeOpen;
    Samples sqliteOpen;
    Samples windowOpen;
    FileSet files;
    files.AssignNames(town.names);
    for (int run = 0; run < kOpenRuns; ++run) {
        storeOpen.Time([&] { OpenInStore(files); });
        sqliteOpen.Time([&] { town.sqlite.Children(Level::District, 0); });
    }
    std::array<Samples, kLevelCount> storeClick;
    std::array<Samples, kLevelCount> sqliteClick;
    for (const Level level : kLevels) {
        const std::span<const Selected> path = std::span<const Selected>(town.path).first(IndexOf(level) + 1);
        const std::int64_t parent = level == Level::District ? 0 : town.ids[IndexOf(level) - 1];
        for (int run = 0; run < kClickRuns; ++run) {
            storeClick[IndexOf(level)].Time([&] { ClickInStore(files, level, path); });
            sqliteClick[IndexOf(level)].Time([&] {
                town.sqlite.Children(level, parent);
                if (HasChildren(level)) {
                    town.sqlite.Children(ChildLevel(level), town.ids[IndexOf(level)]);
                }
            });
        }
    }
    CloseOpenFiles(files);
    WindowSession window;
    window.Open(town.database);
    const PageSnapshot opened = SnapshotOf(window.Form());
    PeerPage peer(window.Form());
    Samples peerOpen;
    for (int run = 0; run < kOpenRuns; ++run) {
        // The background check each opening starts ends before the next, as a clerk does not
        // open the town again within a second.
        window.CatchUp();
        windowOpen.Time([&] { window.Open(town.database); });
        // The check the opening started ends first, and leaves the caches as it left them
        // for the window.
        window.CatchUp();
        peerOpen.Time([&] {
            OpenInStore(files);
            peer.ShowLists(opened, 0, 1);
            ProcessUntilDrawn();
        });
    }
    CloseOpenFiles(files);
    report.Ratio("open, store part", storeOpen, "SQLite select", sqliteOpen, 0);
    report.Ratio("open, window until drawn", windowOpen, kPeerName, peerOpen, 1.2);
    for (const Level level : kLevels) {
        const std::string name = std::string("click ") + kEntryNames[IndexOf(level)];
        report.Ratio(name + ", store part", storeClick[IndexOf(level)], "SQLite selects", sqliteClick[IndexOf(level)],
                     2.0);
    }
}

void ReportCommands(Report& report, Level level, const CommandPair& pair, const WindowAndPeer& windowAndPeer)
{
    const std::string what = std::string(" ") + kEntryNames[IndexOf(level)];
    const CommandTimes& store = pair.store;
    const CommandTimes& sqlite = pair.sqlite;
    const CommandTimes& window = windowAndPeer.window;
    const CommandTimes& peer = windowAndPeer.peer;
    report.Ratio("add" + what + ", one journal flush, store part", store.add, "SQLite insert, synchronous FULL",
                 sqlite.add, 1.2);
    report.Ratio("add" + what + ", window until drawn", window.add, kPeerName, peer.add, 1.2);
    report.Ratio("load" + what + " for replace, store part", store.load, "SQLite select", sqlite.load, 2.0);
    report.Ratio("load" + what + " for replace, window until drawn", window.load, kPeerName, peer.load, 1.2);
    report.Ratio("replace" + what + ", one journal flush, store part", store.replace, "SQLite update",
                 sqlite.replace, 1.2);
    report.Ratio("replace" + what + ", window until drawn", window.replace, kPeerName, peer.replace, 1.2);
    report.Ratio("delete" + what + " with its subtree, one journal flush, store part", store.remove,
                 "SQLite deletes", sqlite.remove, level == Level::District ? 1.5 : 1.2);
    report.Ratio("delete" + what + " with its subtree, window until drawn", window.remove, kPeerName, peer.remove,
                 1.2);
    report.Ratio("undo the delete of" + what + " with its subtree, one journal flush, store part", pair.storeUndo,
                 "SQLite re-inserts its rows in one transaction", pair.sqliteReinsert,
                 level == Level::District ? 1.5 : 0);
}

} // namespace

void RunCommands(BenchTown& town, Report& report)
{
    std::fprintf(stderr, "Clicks and commands ...\n");
    OpenAndClicks(town, report);
    for (const Level level : kLevels) {
        const CommandPair pair = StoreAndSqliteCommands(town, level);
        const WindowAndPeer window = WindowCommands(town, level);
        ReportCommands(report, level, pair, window);
    }
}
