#pragma once

#include "store/database_lock.h"
#include "store/file_set.h"
#include "store/file_system.h"
#include "store/io_error.h"
#include "tools/tool_error.h"

#include <memory>
#include <string>

// The lock a command holds on an existing database for its whole run: exclusive when it
// writes, shared when it only reads. Refuses what OpenDatabase refuses first, with the same
// message; throws ToolError when another program holds the database longer than a command
// waits.
std::unique_ptr<DatabaseLock> LockDatabase(const std::string& path, LockKind kind, FileSystem& system,
                                           JournalCompletion completion = JournalCompletion::Complete);

// An existing database: the four files named from `path` and opened for reading and writing.
// Throws ToolError when `path` is not a database: a file of the set is missing or is not a
// regular file, the district file holds fewer than its two reserved records (header and
// root), or the chosen file is its own sibling (a chosen "town.wec").
enum class Access { ReadWrite, ReadOnly };
void OpenDatabase(const std::string& path, FileSet& files, Access access = Access::ReadWrite);

// A database still to be made: names the four files of `path` and creates none. What an
// interrupted making of the same set left is cleared first. Throws ToolError when any of the
// four exists already or the chosen file is its own sibling.
void NameNewDatabase(const std::string& path, FileSet& files);

// Creates the four empty files of a new database named by NameNewDatabase, district first.
// A failure names the file and the system's reason.
void CreateNewDatabase(FileSet& files);

// Runs `work` on `file`; a failure of the file layer becomes a ToolError naming the file and
// the system's reason ("cannot write "town.kvr": No space left on device").
template <class Work>
void WithFileNamed(const RecordFile& file, const char* action, Work&& work)
{
    try {
        work();
    } catch (const IoError& failure) {
        throw FileFailure(action, file.Path(), failure);
    }
}
