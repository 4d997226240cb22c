#include "store/journal_recovery.h"

#include "store/level.h"
#include "store/transaction.h"

void EmptyJournal(FileSet& files, JournalFile& journal, std::uint64_t sequence)
{
    for (const Level level : {Level::House, Level::Street, Level::Office, Level::District}) {
        FileOf(files, level).Sync();
    }
    journal.Empty(sequence);
}

std::uint64_t RecoverJournal(FileSet& files, JournalFile& journal, const JournalState& state)
{
    std::uint64_t sequence = state.Sequence();
    for (const JournalEntry& entry : journal.EntriesToRecover(state)) {
        ApplyEntry(files, entry);
        sequence = entry.sequence;
    }
    EmptyJournal(files, journal, sequence);
    return sequence;
}
