/*
 * Repeats the record reads behind the window's list actions, without widgets, and prepares the
 * paths, slots and subtrees that such reads and commands need. A path of selections is resolved
 * into slots and chain heads, and the chain walks start from those heads. Open files are shared
 * state: resolving leaves some open, and not every function here closes them again.
 */
#include "bench/store_work.h"

#include "store/chain.h"
#include "store/entry_commands.h"
#include "store/selection_path.h"
#include "store/slots.h"
#include "tests/record_building.h"

namespace {

// Builds the value fields of every record in the chain, so that the cost of making the strings is
// part of the work measured.
template <class Record>
std::vector<std::vector<std::string>> ChainFields(RecordFile& file, Slot head)
{
    std::vector<std::vector<std::string>> rows;
    WalkChain<Record>(file, head, [&rows](Slot, const Record& record) { rows.push_back(record.ValueFields()); });
    return rows;
}

template <class Record>
std::vector<std::string> ChainKeys(RecordFile& file, Slot head)
{
    std::vector<std::string> keys;
    WalkChain<Record>(file, head, [&keys](Slot, const Record& record) { keys.push_back(record.Key()); });
    return keys;
}

// Turns a level known only at run time into the record type its chain is read with. Callers here
// open `file` first.
std::vector<std::string> KeysOf(RecordFile& file, Level level, Slot head)
{
    return WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) { return ChainKeys<Record>(file, head); });
}

} // namespace

void CloseOpenFiles(FileSet& files)
{
    for (const Level level : kLevels) {
        if (FileOf(files, level).IsOpen()) {
            FileOf(files, level).Close();
        }
    }
}

void OpenInStore(FileSet& files)
{
    files.DistrictFile.Open(TBranchRecord::kSize);
    // The root is no district itself: its Next link is the head of the district chain.
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    KeysOf(files.DistrictFile, Level::District, root.Next());
    files.DistrictFile.Close();
}

void ClickInStore(FileSet& files, Level level, std::span<const Selected> path)
{
    // The resolve stops above the houses and leaves the files of the levels it met open.
    const SelectionPath resolved = ResolveSelectionPath(files, path);
    RecordFile& file = FileOf(files, level);
    if (!HasChildren(level)) {
        file.Open(THouseRecord::kSize);
    }
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        ChainFields<Record>(file, resolved.HeadOf(level));
    });
    if (HasChildren(level)) {
        const Level below = ChildLevel(level);
        RecordFile& children = FileOf(files, below);
        // The level below may hold branches or houses, so the record size comes from the level's
        // own table entry.
        children.Open(InfoOf(below).shape.size);
        KeysOf(children, below, resolved.HeadOf(below));
        children.Close();
    }
}

// Goes down one level per round: lists the chain's keys, selects the one at size / 2, then
// resolves the path so far to find the next chain. Five keys give index 2, four also give 2, a
// single key gives 0.
std::vector<Selected> MiddlePath(const FileNames& names)
{
    FileSet files;
    files.AssignNames(names);
    std::vector<Selected> path;
    files.DistrictFile.Open(TBranchRecord::kSize);
    Slot head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        file.Open(InfoOf(level).shape.size);
        const std::vector<std::string> keys = KeysOf(file, level, head);
        const int middle = static_cast<int>(keys.size() / 2);
        // An empty chain has no middle, and at() then throws std::out_of_range.
        path.push_back({keys.at(static_cast<std::size_t>(middle)), middle});
        if (HasChildren(level)) {
            head = ResolveSelectionPath(files, path).EntryOf(level).record.Child();
        }
    }
    return path;
}

Slot SlotOfSelected(FileSet& files, Level level, std::span<const Selected> path)
{
    const Slot slot = ResolveSelectionPath(files, path).EntryOf(level).slot;
    CloseOpenFiles(files);
    return slot;
}

Selected SelectionOfKey(FileSet& files, Level level, std::span<const Selected> parents, const std::string& key)
{
    const SelectionPath resolved = ResolveSelectionPath(files, parents);
    RecordFile& file = FileOf(files, level);
    int index = -1;
    // The position comes back through `index`; what the lambda returns is dropped.
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        return PositionInChain<Record>(file, key, resolved.HeadOf(level), index);
    });
    CloseOpenFiles(files);
    return {key, index};
}

// Works depth first, each added entry's slot becoming the parent of the next call. The fanout is
// indexed by the parent's level: {2, 3, 4, 0} under a district makes 2 offices, 6 streets and 24
// houses. Names restart at sub0 under each parent.
void BuildSubtree(FileSet& files, Level level, Slot slot, const Fanout& fanout)
{
    if (!HasChildren(level)) {
        return;
    }
    const Level below = ChildLevel(level);
    for (int i = 0; i < fanout[IndexOf(level)]; ++i) {
        const std::string name = "sub" + std::to_string(i);
        if (below == Level::House) {
            THouseRecord house = THouseRecord::Blank();
            house.Set(THouseRecord::Number, name);
            AddRecordUnder(files, below, slot, house);
            continue;
        }
        TBranchRecord branch = TBranchRecord::Blank();
        branch.SetName(name);
        BuildSubtree(files, below, AddRecordUnder(files, below, slot, branch), fanout);
    }
}
