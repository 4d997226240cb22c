/*
 * Adds, deletes, reads and replaces one entry at a given level. The writing commands run inside
 * ChangeDatabase, while the reading one takes a shared lock itself. Each command on an existing
 * entry resolves the selections from the districts down, works on the entry's chain and closes
 * files at the end. A writing command also needs the holder of the chain's head, since the first
 * record may change. For districts that head is read again from the root record after the change;
 * at the other levels the command's own `head` is returned.
 */
#include "store/entry_commands.h"

#include "store/chain.h"
#include "store/chain_insert.h"
#include "store/database_change.h"
#include "store/database_lock.h"
#include "store/delete.h"
#include "store/head_holder.h"
#include "store/replace.h"
#include "store/selection_path.h"
#include "store/slots.h"

namespace {

template <class Record>
Record RecordWith(const std::vector<std::string>& fields)
{
    Record record = Record::Blank();
    record.SetValueFields(fields);
    return record;
}

// The number of levels above `level` is also the index of its own selection in a path: a house has
// three selections before it and is path[3] itself.
std::size_t DepthOf(Level level) { return IndexOf(level); }

// Reads the root's Next afresh: the head the district list shows after a change.
Slot RereadDistrictHead(FileSet& files)
{
    files.DistrictFile.Open(TBranchRecord::kSize);
    const Slot head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    files.DistrictFile.Close();
    return head;
}

// A district has no parent to resolve: its chain starts at the root record's Next, which is also
// where a new head is stored.
template <class Record>
Slot AddDistrictEntry(FileSet& files, const Record& image)
{
    RecordFile& file = files.DistrictFile;
    const Slot slot = AllocateSlot(file, kDistrictShape);
    file.Open(TBranchRecord::kSize);
    Slot head = ReadRecordAt<TBranchRecord>(file, kRootSlot).Next();
    InsertIntoChain(file, head, slot, image, HeadHolder::Root(file));
    file.Close();
    return RereadDistrictHead(files);
}

// Below the districts the parents are resolved first, so a stale selection stops the command
// before a slot is taken.
template <class Record>
Slot AddEntryUnderParent(FileSet& files, Level level, std::span<const Selected> parents, const Record& image)
{
    // Only the levels above are taken: for a street, the district and the office.
    SelectionPath path = ResolveSelectionPath(files, parents.first(DepthOf(level)));
    const HeadHolder holder = HolderOfChain(files, path, level);
    RecordFile& file = FileOf(files, level);

    const Slot slot = AllocateSlot(file, InfoOf(level).shape);
    file.Open(Record::kSize);
    Slot head = path.ParentOf(level).record.Child();
    InsertIntoChain(file, head, slot, image, holder);
    CloseDownTo(files, level);
    return head;
}

} // namespace

// The bound is inclusive: Level::District closes one file, Level::House all four.
void CloseDownTo(FileSet& files, Level level)
{
    for (std::size_t i = 0; i <= IndexOf(level); ++i) {
        FileOf(files, LevelAt(i)).Close();
    }
}

Slot AddEntry(FileSet& files, Level level, std::span<const Selected> parents, const std::vector<std::string>& fields)
{
    return ChangeDatabase(files, [&] {
        // The lambda is compiled for both record types and the level is tested only at run time,
        // so AddDistrictEntry must compile for house records too, although a house never reaches
        // it.
        return WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
            const Record image = RecordWith<Record>(fields);
            return level == Level::District ? AddDistrictEntry(files, image)
                                            : AddEntryUnderParent(files, level, parents, image);
        });
    });
}

Slot DeleteEntry(FileSet& files, Level level, std::span<const Selected> path)
{
    return ChangeDatabase(files, [&] {
        const std::size_t depth = DepthOf(level);
        SelectionPath resolved = ResolveSelectionPath(files, path.first(depth));
        // The entry's own file and those below it are opened, as the delete goes down through
        // them. The district file is left to ResolveSelectionPath, hence the lower bound of 1: a
        // district (depth 0) opens files 1 to 3, a street (depth 2) files 2 and 3.
        for (std::size_t i = std::max<std::size_t>(depth, 1); i < kLevelCount; ++i) {
            const Level below = LevelAt(i);
            FileOf(files, below).Open(InfoOf(below).shape.size);
        }
        const HeadHolder holder = HolderOfChain(files, resolved, level);
        Slot head = resolved.HeadOf(level);
        DeleteInChain(files, level, head, path[depth], holder);
        if (level == Level::District) {
            // RereadDistrictHead opens and closes the district file itself, so the file is closed
            // before the call.
            files.DistrictFile.Close();
            head = RereadDistrictHead(files);
            for (std::size_t i = 1; i < kLevelCount; ++i) {
                FileOf(files, LevelAt(i)).Close();
            }
            return head;
        }
        // The loop above opened files down to the houses whatever the level, so all are closed
        // here, not just those down to `level`.
        CloseDownTo(files, Level::House);
        return head;
    });
}

std::vector<std::string> SelectedEntryFields(FileSet& files, Level level, std::span<const Selected> path)
{
    const auto lock = LockDatabase(files, LockKind::Shared);
    // One selection more than the writing commands resolve, because a branch's own record is then
    // at hand in the resolved path. A house is looked up below in the chain of its street.
    const SelectionPath resolved = ResolveSelectionPath(files, path.first(DepthOf(level) + 1));
    std::vector<std::string> fields;
    if (HasChildren(level)) {
        fields = resolved.EntryOf(level).record.ValueFields();
    } else {
        RecordFile& file = FileOf(files, level);
        file.Open(THouseRecord::kSize);
        fields = FindSelected<THouseRecord>(file, resolved.HeadOf(level), path[DepthOf(level)]).record.ValueFields();
    }
    CloseDownTo(files, level);
    return fields;
}

Slot ReplaceEntry(FileSet& files, Level level, std::span<const Selected> path, const std::vector<std::string>& fields)
{
    return ChangeDatabase(files, [&] {
        const std::size_t depth = DepthOf(level);
        SelectionPath resolved = ResolveSelectionPath(files, path.first(depth));
        Slot head = resolved.HeadOf(level);
        RecordFile& file = FileOf(files, level);
        // The district file is already open from resolving the path, even when that path is empty.
        if (level != Level::District) {
            file.Open(InfoOf(level).shape.size);
        }
        const HeadHolder holder = HolderOfChain(files, resolved, level);
        WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
            ReplaceInChain<Record>(file, head, path[depth], RecordWith<Record>(fields), holder);
        });
        if (level == Level::District) {
            files.DistrictFile.Close();
            return RereadDistrictHead(files);
        }
        // For a house this stops at the streets, which keeps the house file open for the caller.
        CloseDownTo(files, HasChildren(level) ? level : ParentLevel(level));
        return head;
    });
}
