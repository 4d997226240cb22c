#include "store/entry_commands.h"

#include "store/chain.h"
#include "store/database_lock.h"
#include "store/delete.h"
#include "store/durable_insert.h"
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

// A slot for a new record. One taken from the free chain is off it on the disk (the header
// synced) before it is written over: otherwise the free chain could lead into the new record's
// links after a power cut. A slot past the end needs no such sync.
Slot TakeSlot(FileSet& files, Level level)
{
    const Slot slot = AllocateSlot(FileOf(files, level), InfoOf(level).shape);
    SyncFiles(files);
    return slot;
}

template <class Record>
Slot AddDistrictEntry(FileSet& files, const Record& image)
{
    RecordFile& file = files.DistrictFile;
    const Slot slot = TakeSlot(files, Level::District);
    file.Open(TBranchRecord::kSize);
    Slot head = ReadRecordAt<TBranchRecord>(file, kRootSlot).Next();
    InsertDurably(file, head, slot, image, HeadHolder::Root(file));
    file.Close();
    return RereadDistrictHead(files);
}

// Below the districts the parents are resolved first, so a stale selection stops the command
// before a slot is taken.
template <class Record>
Slot AddEntryUnderParent(FileSet& files, Level level, std::span<const Selected> parents, const Record& image)
{
    SelectionPath path = ResolveSelectionPath(files, parents.first(DepthOf(level)));
    const HeadHolder holder = HolderOfChain(files, path, level);
    RecordFile& file = FileOf(files, level);

    const Slot slot = TakeSlot(files, level);
    file.Open(Record::kSize);
    Slot head = path.ParentOf(level).record.Child();
    InsertDurably(file, head, slot, image, holder);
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
    Slot head = resolved.HeadOf(level);
    DeleteInChain(files, level, head, path[depth], holder);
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
        files.DistrictFile.Close();
        SyncFiles(files);
        return RereadDistrictHead(files);
    }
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
