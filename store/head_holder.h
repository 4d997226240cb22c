#pragma once

#include "store/record_file.h"
#include "store/slot.h"
#include "store/slots.h"

// Where the head of a chain is kept: the root record's Next for the district chain, the
// parent's Child for every other chain. Unlinking the first record of a chain stores the new
// head there at once, so that no live record ever points at a released slot.
struct HeadHolder {
    RecordFile& file;
    Slot slot;
    bool isRoot;

    static HeadHolder Root(RecordFile& districtFile) { return {districtFile, kRootSlot, true}; }
    static HeadHolder Parent(RecordFile& parentFile, Slot parentSlot) { return {parentFile, parentSlot, false}; }
};

// Writes `head` into the holder's record: the root's Next or the parent's Child; every other
// byte of that record is written back as read.
void StoreHead(const HeadHolder& holder, Slot head);
