#pragma once

#include "store/file_set.h"
#include "store/head_holder.h"
#include "store/level.h"
#include "store/selection.h"
#include "store/slot.h"

// Deleting an entry with everything below it. None of these routines opens or closes a file:
// every file given must be open.

// Deletes the entry at the selected row of the chain from `head` (which must carry the selected
// name, or SelectionMismatch is raised before anything is written). The entry is unlinked
// first: its predecessor's Next is written, or, when it heads the chain, `head` takes its Next
// and the holder is written. Then its descendants are released depth-first and its own slot
// last, each file's header written once at the end. A chain that meets a slot twice, or a
// reserved slot, is a damaged file: DamagedFileError, raised before that slot is released, so
// the free chains stay sound. The files hold exactly what releasing first and unlinking last
// would leave, the holder's record included. The district chain's holder is the root record.
// Run inside the command's transaction, all of it reaches the disk or none.
void DeleteInChain(FileSet& files, Level level, Slot& head, const Selected& entry, const HeadHolder& holder);
