#include "tools/town_store.h"

#include "store/entry_commands.h"
#include "store/level.h"
#include "store/slots.h"

#include <type_traits>

namespace {

THouseRecord HouseRecordOf(const HouseEntry& house)
{
    THouseRecord record = THouseRecord::Blank();
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        record.Set(static_cast<THouseRecord::Field>(field), house.fields[static_cast<std::size_t>(field)]);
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

// Adds the entries of one chain at `level` under the parent at `parentSlot` and, below each,
// its children.
template <class Entry>
void AddChain(FileSet& files, Level level, Slot parentSlot, const std::vector<Entry>& entries)
{
    std::vector<Slot> slots(entries.size(), NoLink);
    for (std::size_t i = entries.size(); i-- > 0;) {
        if constexpr (std::is_same_v<Entry, HouseEntry>) {
            slots[i] = AddRecordUnder(files, level, parentSlot, HouseRecordOf(entries[i]));
        } else {
            slots[i] = AddRecordUnder(files, level, parentSlot, BranchRecordOf(entries[i]));
        }
    }
    if constexpr (!std::is_same_v<Entry, HouseEntry>) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            AddChain(files, ChildLevel(level), slots[i], entries[i].children);
        }
    }
}

} // namespace

void WriteTown(const Town& town, FileSet& files)
{
    CreateEmptyFileSet(files);
    AddChain(files, Level::District, NoLink, town.districts);
}
