#include "store/entry_commands.h"

#include "store/chain.h"
#include "store/database_lock.h"
#include "store/delete.h"
#include "store/file_sync.h"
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

std::size_t DepthOf(Level level) { return IndexOf(level); }

// Reads the root's Next afresh: the head the district list shows after a change.
Slot RereadDistrictHead(FileSet& files)
{
    files.DistrictFile.Open(TBranchRecord::kSize);
    const Slot head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    files.DistrictFile.Close();
    return head;
}

template <class Record>
Slot AddDistrictEntry(FileSet& files, const Record& image)
{
    RecordFile& file = files.DistrictFile;
    const Slot slot = AllocateSlot(file, kDistrictShape);
    file.Open(TBranchRecord::kSize);
    TBranchRecord root = ReadRecordAt<TBranchRecord>(file, kRootSlot);
    Slot head = root.Next();
    WriteRecordAt(file, slot, image);
    InsertInOrder<Record>(file, head, slot);
    root.SetNext(head);
    WriteRecordAt(file, kRootSlot, root);
    file.Close();
    return RereadDistrictHead(files);
}

// Below the districts the parents are resolved first, so a stale selection stops the command
// before a slot is taken.
template <class Record>
Slot AddEntryUnderParent(FileSet& files, Level level, std::span<const Selected> parents, const Record& image)
{
    SelectionPath path = ResolveSelectionPath(files, parents.first(DepthOf(level)));
    Located<TBranchRecord>& parent = path.ParentOf(level);
    RecordFile& parentFile = HolderOfChain(files, path, level).file;
    RecordFile& file = FileOf(files, level);

    const Slot slot = AllocateSlot(file, InfoOf(level).shape);
    file.Open(Record::kSize);
    WriteRecordAt(file, slot, image);
    Slot head = parent.record.Child();
    InsertInOrder<Record>(file, head, slot);
    // The new entry is on the disk before its parent links to it: a power cut in between
    // loses only the slot, never leaves a link into unwritten records.
    file.Sync();
    parent.record.SetChild(head);
    WriteRecordAt(parentFile, parent.slot, parent.record);
    CloseDownTo(files, level);
    return head;
}

} // namespace

void CloseDownTo(FileSet& files, Level level)
{
    for (std::size_t i = 0; i <= IndexOf(level); ++i) {
        FileOf(files, LevelAt(i)).Close();
    }
}

Slot AddEntry(FileSet& files, Level level, std::span<const Selected> parents, const std::vector<std::string>& fields)
{
    const auto lock = LockDatabase(files, LockKind::Exclusive);
    const Slot head = WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        const Record image = RecordWith<Record>(fields);
        return level == Level::District ? AddDistrictEntry(files, image)
                                        : AddEntryUnderParent(files, level, parents, image);
    });
    SyncFiles(files);
    return head;
}

Slot DeleteEntry(FileSet& files, Level level, std::span<const Selected> path)
{
    const auto lock = LockDatabase(files, LockKind::Exclusive);
    const std::size_t depth = DepthOf(level);
    SelectionPath resolved = ResolveSelectionPath(files, path.first(depth));
    for (std::size_t i = std::max<std::size_t>(depth, 1); i < kLevelCount; ++i) {
        const Level below = LevelAt(i);
        FileOf(files, below).Open(InfoOf(below).shape.size);
    }
    const HeadHolder holder = HolderOfChain(files, resolved, level);
    TBranchRecord& holderRecord = level == Level::District ? resolved.root : resolved.ParentOf(level).record;
    Slot head = holder.HeadIn(holderRecord);
    DeleteInChain(files, level, head, path[depth], holder);
    holder.PutHead(holderRecord, head);
    WriteRecordAt(holder.file, holder.slot, holderRecord);
    if (level == Level::District) {
        files.DistrictFile.Close();
        head = RereadDistrictHead(files);
        for (std::size_t i = 1; i < kLevelCount; ++i) {
            FileOf(files, LevelAt(i)).Close();
        }
        SyncFiles(files);
        return head;
    }
    CloseDownTo(files, Level::House);
    SyncFiles(files);
    return head;
}

std::vector<std::string> SelectedEntryFields(FileSet& files, Level level, std::span<const Selected> path)
{
    const auto lock = LockDatabase(files, LockKind::Shared);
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
    const auto lock = LockDatabase(files, LockKind::Exclusive);
    const std::size_t depth = DepthOf(level);
    SelectionPath resolved = ResolveSelectionPath(files, path.first(depth));
    Slot head = resolved.HeadOf(level);
    RecordFile& file = FileOf(files, level);
    if (level != Level::District) {
        file.Open(InfoOf(level).shape.size);
    }
    const HeadHolder holder = HolderOfChain(files, resolved, level);
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        ReplaceInChain<Record>(file, head, path[depth], RecordWith<Record>(fields), holder);
    });

    if (level == Level::District) {
        resolved.root.SetNext(head);
        WriteRecordAt(files.DistrictFile, kRootSlot, resolved.root);
        files.DistrictFile.Close();
        SyncFiles(files);
        return RereadDistrictHead(files);
    }
    Located<TBranchRecord>& parent = resolved.ParentOf(level);
    parent.record.SetChild(head);
    WriteRecordAt(holder.file, parent.slot, parent.record);
    CloseDownTo(files, HasChildren(level) ? level : ParentLevel(level));
    SyncFiles(files);
    return head;
}

template <class Record>
Slot AddRecordUnder(FileSet& files, Level level, Slot parentSlot, const Record& record)
{
    const HeadHolder holder = HolderOfChain(files, level, parentSlot);
    holder.file.Open(TBranchRecord::kSize);
    Slot head = holder.HeadIn(ReadRecordAt<TBranchRecord>(holder.file, holder.slot));
    holder.file.Close();

    RecordFile& file = FileOf(files, level);
    const Slot slot = AllocateSlot(file, InfoOf(level).shape);
    file.Open(Record::kSize);
    WriteRecordAt(file, slot, record);
    InsertInOrder<Record>(file, head, slot);
    file.Close();

    holder.file.Open(TBranchRecord::kSize);
    StoreHead(holder, head);
    holder.file.Close();
    return slot;
}

template Slot AddRecordUnder<TBranchRecord>(FileSet&, Level, Slot, const TBranchRecord&);
template Slot AddRecordUnder<THouseRecord>(FileSet&, Level, Slot, const THouseRecord&);
