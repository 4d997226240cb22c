/*
 * Builds chains of records directly by slot: finds what holds the chain's head, allocates a slot,
 * then links the record in while both files are open.
 */
#include "tests/record_building.h"

#include "store/chain.h"
#include "store/chain_insert.h"
#include "store/head_holder.h"
#include "store/records.h"
#include "store/slots.h"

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
    holder.file.Open(TBranchRecord::kSize);
    InsertIntoChain(file, head, slot, record, holder);
    holder.file.Close();
    // Where the holder lies in this same file, the close above has already closed it, and closing
    // a closed file raises an error.
    if (file.IsOpen()) {
        file.Close();
    }
    return slot;
}

template Slot AddRecordUnder<TBranchRecord>(FileSet&, Level, Slot, const TBranchRecord&);
template Slot AddRecordUnder<THouseRecord>(FileSet&, Level, Slot, const THouseRecord&);

void SyncFiles(FileSet& files)
{
    for (RecordFile& file : files.ByLevel) {
        // Files that were never named are skipped.
        if (file.IsNamed()) {
            file.Sync();
        }
    }
}
