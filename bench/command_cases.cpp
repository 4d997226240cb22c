#include "bench/bench_town.h"
#include "bench/window_session.h"
#include "store/chain.h"
#include "store/database_change.h"
#include "store/entry_commands.h"
#include "store/file_sync.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

namespace {

constexpr int kOpenRuns = 20;
constexpr int kClickRuns = 20;
// Deleting a district takes thousands of adds to rebuild: fewer runs up the hierarchy.
constexpr std::array<int, kLevelCount> kCommandRuns{9, 15, 31, 41};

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
    std::vector<std::string> fields(level == Level::House ? THouseRecord::kFieldCount : 2, "bench");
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
        std::vector<std::string> fields(below == Level::House ? THouseRecord::kFieldCount : 2, "");
        fields[0] = "sub" + std::to_string(i);
        BuildSqliteSubtree(sqlite, below, sqlite.Insert(below, id, fields), fanout);
    }
}

// The store's commands and SQLite's doing the same, run by turns: a run of ours, then a run of
// the peer's, so that a disk whose flushes cost more at one moment than at another weighs on
// both alike.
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
        times.store.add.Time([&] { AddEntry(files, level, parents, fields); });
        std::vector<Selected> path(parents.begin(), parents.end());
        path.push_back(SelectionOfKey(builder, level, parents, fields[0]));
        times.store.load.Time([&] { SelectedEntryFields(files, level, path); });
        times.store.replace.Time([&] { ReplaceEntry(files, level, path, changed); });
        CloseOpenFiles(files);
        path.back() = SelectionOfKey(builder, level, parents, fields[0]);
        if (HasChildren(level)) {
            BuildSubtree(builder, level, SlotOfSelected(builder, level, path), town.fanout);
            // On the disk before the delete is timed, as SQLite's subtree is committed.
            SyncFiles(builder);
        }
        times.store.remove.Time([&] { DeleteEntry(files, level, path); });
        const JournalEntry deleted = files.LastChange;
        times.storeUndo.Time([&] { ApplyAsChange(files, deleted.Reversed(), deleted.sequence); });
        ApplyAsChange(files, deleted, files.LastChange.sequence);

        std::int64_t id = 0;
        times.sqlite.add.Time([&] { id = town.sqlite.Insert(level, parent, fields); });
        times.sqlite.load.Time([&] { town.sqlite.Fields(level, id); });
        times.sqlite.replace.Time([&] { town.sqlite.Update(level, id, changed); });
        town.sqlite.Execute("BEGIN");
        BuildSqliteSubtree(town.sqlite, level, id, town.fanout);
        town.sqlite.Execute("COMMIT");
        times.sqlite.remove.Time([&] { town.sqlite.DeleteWithSubtree(level, id); });
        times.sqliteReinsert.Time([&] {
            town.sqlite.Execute("BEGIN");
            id = town.sqlite.Insert(level, parent, fields);
            BuildSqliteSubtree(town.sqlite, level, id, town.fanout);
            town.sqlite.Execute("COMMIT");
        });
        town.sqlite.DeleteWithSubtree(level, id);
    }
    return times;
}

// The window clicked down to the parents of `level`.
CommandTimes WindowCommands(BenchTown& town, Level level)
{
    CommandTimes times;
    WindowSession window;
    window.Open(town.database);
    for (std::size_t depth = 0; depth < IndexOf(level); ++depth) {
        window.Click(LevelAt(depth), town.path[depth].index);
    }
    FileSet builder;
    builder.AssignNames(town.names);
    const std::span<const Selected> parents = ParentsOf(town, level);
    const std::vector<std::string> fields = NewFields(town, level, "1");
    const std::vector<std::string> changed = NewFields(town, level, "2");
    for (int run = 0; run < kCommandRuns[IndexOf(level)]; ++run) {
        window.SetFields(level, fields);
        times.add.Time([&] { window.Add(level); });
        times.load.Time([&] { window.LoadForReplace(level); });
        window.SetFields(level, changed);
        times.replace.Time([&] { window.Replace(level); });
        const int row = window.RowOf(level, fields[0]);
        window.Click(level, row);
        if (HasChildren(level)) {
            std::vector<Selected> path(parents.begin(), parents.end());
            path.push_back({fields[0], row});
            BuildSubtree(builder, level, SlotOfSelected(builder, level, path), town.fanout);
            SyncFiles(builder);
        }
        times.remove.Time([&] { window.Delete(level); });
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
    for (int run = 0; run < kOpenRuns; ++run) {
        windowOpen.Time([&] { window.Open(town.database); });
    }
    report.Ratio("open, store part", storeOpen, "SQLite select", sqliteOpen, 0);
    report.EndToEnd("open, window", windowOpen, 1.0, 2.0);
    for (const Level level : kLevels) {
        const std::string name = std::string("click ") + kEntryNames[IndexOf(level)];
        report.Ratio(name + ", store part", storeClick[IndexOf(level)], "SQLite selects", sqliteClick[IndexOf(level)],
                     2.0);
    }
}

void ReportCommands(Report& report, Level level, const CommandPair& pair, const CommandTimes& window)
{
    const std::string what = std::string(" ") + kEntryNames[IndexOf(level)];
    const CommandTimes& store = pair.store;
    const CommandTimes& sqlite = pair.sqlite;
    report.Ratio("add" + what + ", one journal flush, store part", store.add, "SQLite insert, synchronous FULL",
                 sqlite.add, 1.2);
    report.EndToEnd("add" + what + ", window", window.add, 1.0, 2.0);
    report.Ratio("load" + what + " for replace, store part", store.load, "SQLite select", sqlite.load, 2.0);
    report.EndToEnd("load" + what + " for replace, window", window.load, 1.0, 2.0);
    report.Ratio("replace" + what + ", one journal flush, store part", store.replace, "SQLite update",
                 sqlite.replace, 1.2);
    report.EndToEnd("replace" + what + ", window", window.replace, 1.0, 2.0);
    report.Ratio("delete" + what + " with its subtree, one journal flush, store part", store.remove,
                 "SQLite deletes", sqlite.remove, level == Level::District ? 1.5 : 1.2);
    report.EndToEnd("delete" + what + " with its subtree, window", window.remove, 1.0, 2.0);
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
        const CommandTimes window = WindowCommands(town, level);
        ReportCommands(report, level, pair, window);
    }
}
