#pragma once

#include "store/file_set.h"
#include "store/journal_file.h"

#include <cstdint>

// Completes every committed entry the journal holds beyond what is known to be in place:
// writes their after-bytes again in order, puts the four files on the disk and empties the
// journal. Writing the same bytes twice changes nothing, so it is safe whatever reached the
// disk. The entries are written into the set of the district file that committed them, which
// shares its siblings with this one when it is not this one (`town.db` beside `town.bak.db`);
// the journal is then emptied in this database's name. The caller holds the exclusive lock of
// the siblings, so no program has that other set open for changing. Returns the sequence the
// journal continues from.
std::uint64_t RecoverJournal(FileSet& files, JournalFile& journal, const JournalState& state);

// Puts the four files on the disk, then empties the journal down to its header. The caller
// holds the exclusive lock.
void EmptyJournal(FileSet& files, JournalFile& journal, std::uint64_t sequence);
