#pragma once

#include "store/head_holder.h"
#include "store/record_file.h"
#include "store/slot.h"

// Links `record` into its sorted chain, ahead of equal keys, at `slot`, which no link reaches
// yet. The record, its Next at its successor, is written and put on the disk before its
// predecessor's Next or the holder's head is written to reach it: pages written back in
// another order after a power cut could otherwise leave a link into what the slot held
// before. `head` takes the chain's new head, which is stored in the holder at once. `file` and
// the holder's file must be open; the link itself is left for the caller to sync.
template <class Record>
void InsertDurably(RecordFile& file, Slot& head, Slot slot, Record record, const HeadHolder& holder);
