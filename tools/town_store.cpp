#include "tools/town_store.h"

#include "store/chain.h"
#include "tools/levels.h"
#include "store/slots.h"

#include <type_traits>

namespace {

template <class Record>
Slot AddRecord(const LevelFile& level, Slot& head, const Record& record)
{
    const Slot slot = AllocateSlot(level.file, level.shape);
    level.file.Open(level.shape.size);
    WriteRecordAt(level.file, slot, record);
    InsertInOrder<Record>(level.file, head, slot);
    level.file.Close();
    return slot;
}

THouseRecord HouseRecordOf(const HouseEntry& house)
{
    THouseRecord record = THouseRecord::Blank();
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        record.Set(static_cast<THouseRecord::Field>(field), house.fields[field]);
    }
    return record;
}

template <class Child>
TBranchRecord BranchRecordOf(const BranchEntry<Child>& entry)
{
    TBranchRecord record = TBranchRecord::Blank();
    record.SetName(entry.name);
    record.SetInfo(entry.info);
    return record;
}

// Rewrites the link that heads a chain: the root's Next or a parent's Child.
void StoreHead(RecordFile& file, Slot holder, Slot head, bool asChild)
{
    file.Open(TBranchRecord::kSize);
    TBranchRecord record = ReadRecordAt<TBranchRecord>(file, holder);
    if (asChild) {
        record.SetChild(head);
    } else {
        record.SetNext(head);
    }
    WriteRecordAt(file, holder, record);
    file.Close();
}

// Adds the entries of one chain at `level` and, below each, its children; returns the head.
template <class Entry>
Slot AddChain(FileSet& files, int level, const std::vector<Entry>& entries)
{
    const auto levels = LevelFiles(files);
    std::vector<Slot> slots(entries.size(), NoLink);
    Slot head = NoLink;
    for (size_t i = entries.size(); i-- > 0;) {
        if constexpr (std::is_same_v<Entry, HouseEntry>) {
            slots[i] = AddRecord(levels[level], head, HouseRecordOf(entries[i]));
        } else {
            slots[i] = AddRecord(levels[level], head, BranchRecordOf(entries[i]));
        }
    }
    if constexpr (!std::is_same_v<Entry, HouseEntry>) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].children.empty()) {
                const Slot childHead = AddChain(files, level + 1, entries[i].children);
                StoreHead(levels[level].file, slots[i], childHead, true);
            }
        }
    }
    return head;
}

} // namespace

void WriteTown(const Town& town, FileSet& files)
{
    CreateEmptyFileSet(files, Creation::NewOnly);
    const Slot head = AddChain(files, DistrictLevel, town.districts);
    StoreHead(files.DistrictFile, kRootSlot, head, false);
}
