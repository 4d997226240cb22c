#include "store/head_holder.h"

#include "store/chain.h"

void StoreHead(const HeadHolder& holder, Slot head)
{
    TBranchRecord record = ReadRecordAt<TBranchRecord>(holder.file, holder.slot);
    if (holder.isRoot) {
        record.SetNext(head);
    } else {
        record.SetChild(head);
    }
    WriteRecordAt(holder.file, holder.slot, record);
}
