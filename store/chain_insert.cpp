/*
 * Writes the record first, since InsertInOrder reads it back from its slot, and stores the head
 * only when it changed.
 */
#include "store/chain_insert.h"

#include "store/chain.h"

template <class Record>
void InsertIntoChain(RecordFile& file, Slot& head, Slot slot, const Record& record, const HeadHolder& holder)
{
    const Slot headBefore = head;
    WriteRecordAt(file, slot, record);
    InsertInOrder<Record>(file, head, slot);
    if (head != headBefore) {
        StoreHead(holder, head);
    }
}

// The template's body stays here, so callers link to these instantiations.
template void InsertIntoChain<TBranchRecord>(RecordFile&, Slot&, Slot, const TBranchRecord&, const HeadHolder&);
template void InsertIntoChain<THouseRecord>(RecordFile&, Slot&, Slot, const THouseRecord&, const HeadHolder&);
