#pragma once

#include "store/head_holder.h"
#include "store/records.h"
#include "store/selection.h"

// Gives the selected entry the value fields of `image` (cut to their capacities), keeps its
// slot and its Child, and moves it to its place by the new key. The entry is the record at
// the selected row when it carries the selected name. When the name is nowhere in the chain,
// nothing is written. When it is there but not at the selected row, the lists are stale:
// SelectionMismatch, nothing written.
// An entry whose new key keeps its place is written once, in place. Otherwise it is unlinked,
// rewritten and linked at its new place, each step synced before the next: a failure or a power
// cut between them loses at most the entry itself, never the siblings behind it. When the
// entry heads the chain, its unlinking stores the new head in the holder at once (the root
// record or the parent), and so does its linking as the new head. Only the last write is left
// for the caller to sync.
template <class Record>
void ReplaceInChain(RecordFile& file, Slot& head, const Selected& oldKey, const Record& image,
                    const HeadHolder& holder);
