/*
 * Splices a record into a sorted chain with one flush between writing the record and writing the
 * link that reaches it.
 */
#include "store/durable_insert.h"

#include "store/chain.h"

template <class Record>
void InsertDurably(RecordFile& file, Slot& head, Slot slot, Record record, const HeadHolder& holder)
{
    Slot predecessor = NoLink;
    Slot position = NoLink;
    LocateInChain<Record>(file, head, record.Key(), predecessor, position);
    record.SetNext(position);
    WriteRecordAt(file, slot, record);
    file.Sync();
    if (predecessor == NoLink) {
        head = slot;
        StoreHead(holder, head);
        return;
    }
    // The predecessor is read whole and only its Next is changed, so its other fields are written
    // back as they were.
    Record before = ReadRecordAt<Record>(file, predecessor);
    before.SetNext(slot);
    WriteRecordAt(file, predecessor, before);
}

template void InsertDurably<TBranchRecord>(RecordFile&, Slot&, Slot, TBranchRecord, const HeadHolder&);
template void InsertDurably<THouseRecord>(RecordFile&, Slot&, Slot, THouseRecord, const HeadHolder&);
