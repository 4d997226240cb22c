#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "store/record_file.h"
#include "store/records.h"
#include "store/slot.h"

// Where the head of a chain is kept: the root record's Next for the district chain, the
// parent's Child for every other chain. Unlinking the first record of a chain stores the new
// head there at once, so that no live record ever points at a released slot.
struct HeadHolder {
    RecordFile& file;
    Slot slot;
    bool isRoot;

    static HeadHolder Root(RecordFile& districtFile);
    static HeadHolder Parent(RecordFile& parentFile, Slot parentSlot) { return {parentFile, parentSlot, false}; }

    // The head as the holder's record carries it.
    Slot HeadIn(const TBranchRecord& record) const { return isRoot ? record.Next() : record.Child(); }
    // The holder's record with `head` in the link that keeps it; every other byte as given.
    void PutHead(TBranchRecord& record, Slot head) const;
};

// The holder of the chain at `level` whose parent lies at `parentSlot` in the file one level
// up; the root for districts, whatever `parentSlot` is.
HeadHolder HolderOfChain(FileSet& files, Level level, Slot parentSlot);

// Writes `head` into the holder's record: the root's Next or the parent's Child; every other
// byte of that record is written back as read. The holder's file must be open.
void StoreHead(const HeadHolder& holder, Slot head);
