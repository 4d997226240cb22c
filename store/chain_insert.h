#pragma once

#include "store/head_holder.h"
#include "store/record_file.h"
#include "store/slot.h"

// Writes `record` at `slot`, which no link reaches yet, and links it into its sorted chain
// ahead of equal keys: its Next at its successor, then its predecessor's Next at it, or, when
// it comes first, `head` and the holder's record. The command's transaction makes the writes
// reach the disk together. `file` and the holder's file must be open.
template <class Record>
void InsertIntoChain(RecordFile& file, Slot& head, Slot slot, const Record& record, const HeadHolder& holder);
