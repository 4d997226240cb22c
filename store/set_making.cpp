#include "store/set_making.h"

#include "store/io_error.h"
#include "store/journal_file.h"
#include "store/level.h"

#include <cerrno>
#include <system_error>
#include <vector>

namespace {

FileNames MakingNames(const FileNames& names)
{
    FileNames making{{}, names.journal};
    for (const Level level : kLevels) {
        making.byLevel[IndexOf(level)] = MakingNameOf(NameOf(names, level));
    }
    return making;
}

// Removes whichever of `paths` are there, then flushes their folder when any was; every
// failure is ignored: a file already gone is what is wanted, and what stays is cleared by the
// next making while the journal's mark stands. Whether anything was removed.
bool RemoveAll(FileSystem& system, const std::string& folderOf, const std::vector<const std::string*>& paths)
{
    bool removed = false;
    for (const std::string* path : paths) {
        try {
            system.Remove(*path);
            removed = true;
        } catch (const std::system_error&) {
        }
    }
    if (removed) {
        try {
            system.SyncDirectory(DirectoryOf(folderOf));
        } catch (const std::system_error&) {
        }
    }
    return removed;
}

IoError Failure(const std::system_error& error, const std::string& path)
{
    return IoError::FromSystem(error.code().value(), IoStep::Other, path);
}

// A set is made only where none of its names is taken, in any form: renaming a made file over a
// link (a share that is not mounted) would remove the link, and a journal name that is a link
// would truncate whatever it leads to.
void RefuseTakenNames(FileSystem& system, const FileNames& names)
{
    for (const std::string* name : AddressesOf(names.byLevel)) {
        if (NameTaken(system, *name)) {
            throw IoError::FromSystem(EEXIST, IoStep::Other, *name);
        }
    }
    if (system.IsLink(names.journal)) {
        throw IoError::FromSystem(EEXIST, IoStep::Other, names.journal);
    }
}

} // namespace

std::string MakingNameOf(const std::string& path)
{
    const auto cut = path.find_last_of("\\:/");
    const std::string directory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // A leading dot: the stem of such a name is empty, so it is no other set's sibling.
    return directory + "." + name + ".making";
}

bool NameTaken(FileSystem& system, const std::string& path)
{
    try {
        return system.TypeOf(path) != PathType::Missing || system.IsLink(path);
    } catch (const std::system_error&) {
        return false;
    }
}

bool ClearInterruptedMaking(FileSystem& system, const FileNames& names)
{
    JournalState state;
    try {
        state = JournalFile(system, names.district()).Look();
    } catch (const std::exception&) {
        return false;
    }
    if (!state.making) {
        return false;
    }
    const FileNames making = MakingNames(names);
    const bool madeRemoved = RemoveAll(system, names.district(), AddressesOf(making.byLevel));
    // The district file is renamed into place last: without it, the siblings are this making's
    // own.
    std::vector<const std::string*> siblingsAndJournal = AddressesOf(names.siblings());
    siblingsAndJournal.push_back(&names.journal);
    const bool setRemoved = !NameTaken(system, names.district()) && RemoveAll(system, names.district(), siblingsAndJournal);
    return madeRemoved || setRemoved;
}

void MakeFileSet(FileSet& files, const FileNames& names, const std::function<void(FileSet&)>& build)
{
    FileSystem& system = files.DistrictFile.System();
    const FileNames making = MakingNames(names);
    JournalFile journal(system, names.district());
    ClearInterruptedMaking(system, names);
    // What this making made, and so may remove again: never a file that was there before it.
    std::vector<const std::string*> made = AddressesOf(making.byLevel);
    try {
        RefuseTakenNames(system, names);
        made.push_back(&names.journal);
        journal.Start(true);
        files.AssignNames(making);
        build(files);
        for (const Level level : kLevels) {
            RecordFile& file = FileOf(files, level);
            if (file.IsOpen()) {
                file.Close();
            }
            file.Sync();
        }
        files.AssignNames(names);
        for (const Level level : kSiblingLevels) {
            system.Rename(NameOf(making, level), NameOf(names, level));
            made.push_back(&NameOf(names, level));
        }
        // The district file last, once its siblings are in place on the disk: it is what makes
        // the set a database.
        system.SyncDirectory(DirectoryOf(names.district()));
        system.Rename(making.district(), names.district());
        made.push_back(&names.district());
        system.SyncDirectory(DirectoryOf(names.district()));
        journal.Start(false);
    } catch (...) {
        try {
            files.AssignNames(names);
        } catch (const std::exception&) {
            // The failure that stopped the making is the one to report.
        }
        RemoveAll(system, names.district(), made);
        try {
            throw;
        } catch (const std::system_error& error) {
            throw Failure(error, names.district());
        }
    }
}
