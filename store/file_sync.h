#pragma once

#include "store/file_set.h"

// Puts on the disk those of the set's four files that were written through them since their
// last sync, open or not; the others cost nothing. For what is built outside any command (test
// fixtures, the benchmark's subtrees): a command's own writes reach the disk through its
// journal. Failures raise IoError, as the record files' own do.
void SyncFiles(FileSet& files);
