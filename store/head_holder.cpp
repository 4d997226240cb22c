/*
 * Finds and rewrites the one link that keeps a chain's head, the root's Next or a parent's Child,
 * so chain code need not tell them apart.
 */
#include "store/head_holder.h"

#include "store/chain.h"
#include "store/slots.h"

HeadHolder HeadHolder::Root(RecordFile& districtFile) { return {districtFile, kRootSlot, true}; }

void HeadHolder::PutHead(TBranchRecord& record, Slot head) const
{
    if (isRoot) {
        record.SetNext(head);
    } else {
        record.SetChild(head);
    }
}

HeadHolder HolderOfChain(FileSet& files, Level level, Slot parentSlot)
{
    if (InfoOf(level).headKeeper == HeadKeeper::RootNext) {
        return HeadHolder::Root(files.DistrictFile);
    }
    return HeadHolder::Parent(FileOf(files, ParentLevel(level)), parentSlot);
}

void StoreHead(const HeadHolder& holder, Slot head)
{
    // Read first because records are written whole and the other fields must survive.
    TBranchRecord record = ReadRecordAt<TBranchRecord>(holder.file, holder.slot);
    holder.PutHead(record, head);
    WriteRecordAt(holder.file, holder.slot, record);
}
