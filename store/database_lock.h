#pragma once

#include "store/file_set.h"
#include "store/journal_file.h"
#include "store/record_file.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Another program holds the database longer than a command waits for it.
class DatabaseBusyError : public std::runtime_error {
public:
    explicit DatabaseBusyError(const std::string& districtPath);
};

// Two files of one database are one file under two names (a symbolic or a hard link): the
// levels kept in it would overwrite each other's records.
class SharedFileError : public std::runtime_error {
public:
    SharedFileError(const std::string& first, const std::string& second);

    const std::string& First() const { return first_; }
    const std::string& Second() const { return second_; }

private:
    std::string first_;
    std::string second_;
};

// Whether taking the lock completes what the journal holds (every command does), or only
// looks (a check that reports a journal it cannot complete).
enum class JournalCompletion { Complete, LookOnly };

// How long a command waits for another program's command on the same database to end.
inline constexpr std::chrono::milliseconds kDatabaseLockWait{3000};

// Two programs on one database (two clerks, one shared folder) must never interleave their
// writes: each command holds this lock for its whole run, exclusive when it writes, shared when
// it only reads. It is an advisory lock of the open file descriptions of descriptors of all
// four files that only the lock uses, so the command's own opening and closing of the
// database's files never drops it, and two databases whose district files share a sibling (a
// backup "town.bak.db" beside "town.db", linked siblings) are kept apart where they meet. The
// files are locked district first, in the same order by every program. Four names that lead to
// fewer than four files are refused (SharedFileError) before anything is read. Released when
// destroyed. Whatever an earlier program left committed in the database's journal and not yet
// in place is completed first, so that no command, reading or writing, sees the database
// without it.
class DatabaseLock {
public:
    // Throws DatabaseBusyError when the lock cannot be had within `wait`, the record files'
    // errors when a file of the set cannot be opened (a missing sibling is passed over),
    // SharedFileError when two are one file, and JournalError when the journal is damaged or
    // its entries cannot be written in place.
    DatabaseLock(FileSystem& system, const std::string& districtPath, LockKind kind,
                 std::chrono::milliseconds wait = kDatabaseLockWait,
                 JournalCompletion completion = JournalCompletion::Complete);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // The journal as the lock found it, every entry in place.
    const JournalState& Journal() const { return journal_; }

private:
    // The four files' names and the journal's: held by the file system (FileSystem::HoldNames)
    // from before the files are opened until the lock goes.
    static std::vector<std::string> NamesLocked(const std::string& districtPath);
    void Lock(const std::string& districtPath, LockKind kind, std::chrono::milliseconds wait,
              JournalCompletion completion);

    FileSet locked_;
    JournalState journal_;
    std::vector<std::string> held_;
};

// The lock of the database the set is named for, for a command of the window; none while the
// set has no names, so that the command reports its own error.
std::unique_ptr<DatabaseLock> LockDatabase(const FileSet& files, LockKind kind);
