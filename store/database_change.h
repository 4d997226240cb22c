#pragma once

#include "store/database_lock.h"
#include "store/file_set.h"
#include "store/journal_file.h"
#include "store/transaction.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// Whether a command takes the database's lock itself or runs inside one its caller holds.
enum class Locking { Take, HeldByCaller };

// One command that changes the database, all or nothing: under the exclusive lock it first
// completes what an earlier program left in the journal, then keeps the command's writes in
// memory until Commit, which appends them to the journal with one flush and only then writes
// them in place. Destroyed without Commit, it has written nothing. While the set knows of
// damage (KnownDamage), it refuses with that message before anything is read or written.
class DatabaseChange {
public:
    explicit DatabaseChange(FileSet& files, Locking locking = Locking::Take);
    DatabaseChange(const DatabaseChange&) = delete;
    DatabaseChange& operator=(const DatabaseChange&) = delete;

    // The command has happened once this returns or fails while writing in place; a failure
    // before the journal's flush leaves the files as they were. Returns what was committed
    // (no files when the command changed nothing).
    JournalEntry Commit();

private:
    FileSet& files_;
    std::unique_ptr<DatabaseLock> lock_;
    JournalFile journal_;
    JournalState state_;
    Transaction transaction_;
};

// Runs `work` as one DatabaseChange and returns what it returns. The committed entry is kept
// in the set as its last change.
template <class Work>
decltype(auto) ChangeDatabase(FileSet& files, Work&& work, Locking locking = Locking::Take)
{
    DatabaseChange change(files, locking);
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
        work();
        files.LastChange = change.Commit();
    } else {
        auto result = work();
        files.LastChange = change.Commit();
        return result;
    }
}

// Writes an entry (a change taken back, or done again) as one command of its own, under the
// exclusive lock, but only while the database's last change is still `expectedSequence`;
// returns false and writes nothing when another program has changed it since.
bool ApplyAsChange(FileSet& files, const JournalEntry& entry, std::uint64_t expectedSequence);

// Puts the four files on the disk and empties the journal, under the exclusive lock when it
// can be had at once; false when another program holds the database.
bool CheckpointDatabase(FileSet& files, Locking locking = Locking::Take);
