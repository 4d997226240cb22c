#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "store/slot.h"

// Building a database outside the window's commands, for the tests' fixtures and the
// benchmark's towns.

// Adds `record` into the chain held by the parent at `parentSlot` in the file one level up
// (districts: the root; `parentSlot` is ignored), by slot rather than by selection, outside any
// transaction. Opens and closes the files; returns the slot.
template <class Record>
Slot AddRecordUnder(FileSet& files, Level level, Slot parentSlot, const Record& record);

// Puts on the disk those of the set's four files that were written through them since their
// last sync, open or not; the others cost nothing. For what is built outside any command (test
// fixtures, the benchmark's subtrees): a command's own writes reach the disk through its
// journal. Failures raise IoError, as the record files' own do.
void SyncFiles(FileSet& files);
