#pragma once

#include "records.h"
#include "selection.h"

// Where a chain's head is kept when the replaced entry headed it: the district chain's head
// lives in the root record, which is written at once; the other chains' heads go back to the
// caller, who writes the parent.
enum class HeadKeeper { Caller, RootRecord };

// Gives the selected entry the value fields of `image` (cut to their capacities), keeps its
// slot and its Child, and moves it to its place by the new key. The entry is the record at
// the selected row when it carries the selected name. When the name is nowhere in the chain,
// nothing is written. When it is there but not at the selected row, the lists are stale:
// SelectionMismatch, nothing written.
template <class Record>
void ReplaceInChain(RecordFile& file, Slot& head, const Selected& oldKey, const Record& image, HeadKeeper keeper);
