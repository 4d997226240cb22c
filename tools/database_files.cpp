/*
 * Turns the path given to a command into the files of a database and refuses paths that cannot
 * name one. Each function that takes a path derives the names from it anew, so locking and opening
 * run the same check and fail with the same text. A new database is named by NameNewDatabase
 * first, because CreateNewDatabase takes its paths from the file set. Store errors caught here
 * leave as errors that quote the path or the file concerned.
 */
#include "tools/database_files.h"

#include "store/io_error.h"
#include "store/level.h"
#include "store/set_making.h"
#include "store/slots.h"
#include "tools/tool_error.h"

#include <algorithm>
#include <system_error>

namespace {

// Two levels in one file would overwrite each other's records.
void RefuseOwnSibling(const FileNames& names)
{
    if (std::ranges::find(names.siblings(), names.district()) != names.siblings().end()) {
        throw ToolError("\"" + names.district() + "\" cannot be the chosen file of a database: it is also the name of "
                        "one of its own sibling files; choose a name like town.db");
    }
}

// The type of what `name` names; a name the system cannot look at counts as missing.
PathType TypeOf(FileSystem& system, const std::string& name)
{
    // An exception from the lookup becomes Missing, so the caller gives one plain refusal instead
    // of passing on a system error.
    try {
        return system.TypeOf(name);
    } catch (const std::system_error&) {
        return PathType::Missing;
    }
}

// What OpenDatabase refuses before it opens anything.
void RefuseNonDatabase(const FileNames& names, FileSystem& system)
{
    // Compares names only, so it comes before any file is looked at: a name that clashes with a
    // sibling is refused whether or not the files exist.
    RefuseOwnSibling(names);
    for (const std::string& name : names.byLevel) {
        const PathType type = TypeOf(system, name);
        if (type == PathType::Missing) {
            throw ToolError("not a database: \"" + name + "\" does not exist");
        }
        if (type != PathType::Regular) {
            throw ToolError("not a database: \"" + name + "\" is not a regular file");
        }
    }
}

} // namespace

std::unique_ptr<DatabaseLock> LockDatabase(const std::string& path, LockKind kind, FileSystem& system,
                                           JournalCompletion completion)
{
    const FileNames names = DeriveFileNames(path);
    RefuseNonDatabase(names, system);
    try {
        return std::make_unique<DatabaseLock>(system, names.district(), kind, kDatabaseLockWait, completion);
    } catch (const DatabaseBusyError&) {
        throw DatabaseBusy("the database \"" + path +
                           "\" is busy: another program is working on it; nothing was done, try again");
    } catch (const SharedFileError& error) {
        throw ToolError("not a database: \"" + error.First() + "\" and \"" + error.Second() +
                        "\" are one file under two names (a link); two levels in it would overwrite each other");
    } catch (const IoError& error) {
        throw ToolError("cannot open \"" + names.district() + "\": " + error.what());
    }
}

void OpenDatabase(const std::string& path, FileSet& files, Access access)
{
    const FileNames names = DeriveFileNames(path);
    // Checked before AssignNames, so a refused path leaves `files` with the names it had.
    RefuseNonDatabase(names, files.DistrictFile.System());
    files.AssignNames(names);
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        try {
            if (access == Access::ReadOnly) {
                file.OpenForReading(InfoOf(level).shape.size);
            } else {
                file.Open(InfoOf(level).shape.size);
            }
        } catch (const IoError& error) {
            throw ToolError("cannot open \"" + file.Path() + "\": " + error.what());
        }
    }
    // The count comes from the district file opened above. With two reserved records, a count of 0
    // or 1 is refused and 2 passes: a database without districts.
    if (files.DistrictFile.Count() < kDistrictReservedRecords) {
        throw ToolError("not a database: \"" + names.district() + "\" is shorter than the header and root records that "
                        "every district file begins with");
    }
}

void NameNewDatabase(const std::string& path, FileSet& files)
{
    const FileNames names = DeriveFileNames(path);
    RefuseOwnSibling(names);
    // Has to run before the names are tested, or files left by an interrupted making would be
    // reported as an existing database.
    ClearInterruptedMaking(files.DistrictFile.System(), names);
    FileSystem& system = files.DistrictFile.System();
    for (const std::string& name : names.byLevel) {
        // A link leading nowhere (a share that is not mounted) is taken as well: the set must
        // not replace it.
        if (NameTaken(system, name)) {
            throw ToolError("\"" + name + "\" already exists; a new database needs four new files");
        }
    }
    // Only a link is refused here; a journal name taken by something else passes.
    if (NameTaken(system, names.journal) && system.IsLink(names.journal)) {
        throw ToolError("\"" + names.journal + "\" is a symbolic link; a new database needs a journal file of its own");
    }
    files.AssignNames(names);
}

void CreateNewDatabase(FileSet& files)
{
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        // The reserved count depends on the level: the district file keeps a root record besides
        // its header.
        const RecordShape shape = InfoOf(level).shape;
        WithFileNamed(file, "create",
                      [&] { CreateEmptyFile(file, shape, shape.reservedRecords, Creation::NewOnly); });
    }
}

