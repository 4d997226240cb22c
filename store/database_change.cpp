#include "store/database_change.h"

#include "store/io_error.h"
#include "store/journal_recovery.h"

#include <algorithm>

namespace {

// No change is made while damage is known: it would spread it.
void RefuseKnownDamage(FileSet& files)
{
    if (files.BeforeChange) {
        files.BeforeChange();
    }
    if (!files.KnownDamage.empty()) {
        throw DamagedFileError(files.KnownDamage);
    }
}

std::unique_ptr<DatabaseLock> ExclusiveLock(FileSet& files, Locking locking)
{
    RefuseKnownDamage(files);
    return locking == Locking::Take ? LockDatabase(files, LockKind::Exclusive) : nullptr;
}

// The journal's state once whatever it holds is in place: as the lock found it, or looked at
// afresh inside a lock the caller holds.
JournalState Settled(FileSet& files, JournalFile& journal, const DatabaseLock* lock)
{
    if (lock != nullptr) {
        return lock->Journal();
    }
    JournalState state = journal.Look();
    if (state.NeedsRecovery()) {
        RecoverJournal(files, journal, state);
        state = journal.Look();
    }
    return state;
}

// Appends `entry` as the journal's next, flushes it, has `writeInPlace` write it into the
// files and notes that; empties a journal grown past its size. A journal that holds another
// district file's entries is emptied in this one's name first, so that every entry stays
// its owner's.
template <class WriteInPlace>
void Record(FileSet& files, JournalFile& journal, JournalState state, const JournalEntry& entry,
            WriteInPlace&& writeInPlace)
{
    if (journal.OwnedByAnother(state)) {
        RecoverJournal(files, journal, state);
        state = journal.Look();
    }
    journal.EnsureExists(state);
    const std::uint64_t at = state.AppendAt();
    journal.Append(entry, at);
    const std::uint64_t end = at + entry.EncodedSize();
    writeInPlace();
    journal.MarkApplied(entry.sequence, end);
    if (end > kCheckpointJournalSize) {
        EmptyJournal(files, journal, entry.sequence);
    }
}

} // namespace

DatabaseChange::DatabaseChange(FileSet& files, Locking locking)
    : files_(files),
      lock_(ExclusiveLock(files, locking)),
      journal_(files.DistrictFile.System(), files.DistrictFile.Path()),
      state_(Settled(files, journal_, lock_.get())),
      transaction_(files)
{
}

JournalEntry DatabaseChange::Commit()
{
    const std::uint64_t sequence = state_.Sequence() + 1;
    JournalEntry entry = transaction_.Describe(sequence);
    if (entry.files.empty()) {
        entry.sequence = state_.Sequence();
        return entry;
    }
    Record(files_, journal_, state_, entry, [&] { transaction_.WriteInPlace(); });
    ++files_.OwnChanges;
    return entry;
}

bool ApplyAsChange(FileSet& files, const JournalEntry& entry, std::uint64_t expectedSequence)
{
    RefuseKnownDamage(files);
    const auto lock = LockDatabase(files, LockKind::Exclusive);
    JournalFile journal(files.DistrictFile.System(), files.DistrictFile.Path());
    const JournalState state = Settled(files, journal, lock.get());
    if (state.Sequence() != expectedSequence) {
        return false;
    }
    JournalEntry change = entry;
    change.sequence = state.Sequence() + 1;
    Record(files, journal, state, change, [&] { ApplyEntry(files, change); });
    ++files.OwnChanges;
    files.LastChange = change;
    return true;
}

bool CheckpointDatabase(FileSet& files, Locking locking)
{
    std::unique_ptr<DatabaseLock> lock;
    if (locking == Locking::Take) {
        try {
            lock = std::make_unique<DatabaseLock>(files.DistrictFile.System(), files.DistrictFile.Path(),
                                                  LockKind::Exclusive, std::chrono::milliseconds(0));
        } catch (const DatabaseBusyError&) {
            return false;
        }
    }
    JournalFile journal(files.DistrictFile.System(), files.DistrictFile.Path());
    const JournalState state = Settled(files, journal, lock.get());
    if (state.HoldsEntries()) {
        RecoverJournal(files, journal, state);
    }
    return true;
}
