#include "store/set_making.h"

#include "store/file_sync.h"
#include "store/io_error.h"
#include "store/journal_file.h"
#include "store/level.h"

#include <system_error>

namespace {

FileNames MakingNames(const FileNames& names)
{
    return {MakingNameOf(names.district), MakingNameOf(names.office), MakingNameOf(names.street),
            MakingNameOf(names.house), names.journal};
}

bool Exists(FileSystem& system, const std::string& path)
{
    try {
        return system.TypeOf(path) != PathType::Missing;
    } catch (const std::system_error&) {
        return false;
    }
}

bool RemoveIfThere(FileSystem& system, const std::string& path)
{
    try {
        system.Remove(path);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

IoError Failure(const std::system_error& error) { return IoError::FromSystem(error.code().value()); }

} // namespace

std::string MakingNameOf(const std::string& path)
{
    const auto cut = path.find_last_of("\\:/");
    const std::string directory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // A leading dot: the stem of such a name is empty, so it is no other set's sibling.
    return directory + "." + name + ".making";
}

// Removes every file of the set and of its making, then flushes their folder: what a failed
// making made, the district file included once it was put in place.
void RemoveMadeSet(FileSystem& system, const FileNames& names, bool districtPlaced)
{
    const FileNames making = MakingNames(names);
    for (const std::string* path : {&making.district, &making.office, &making.street, &making.house, &names.office,
                                    &names.street, &names.house, &names.journal}) {
        RemoveIfThere(system, *path);
    }
    if (districtPlaced) {
        RemoveIfThere(system, names.district);
    }
    try {
        system.SyncDirectory(DirectoryOf(names.district));
    } catch (const std::system_error&) {
        // The marked journal, if it stays, lets the next making clear the rest.
    }
}

bool ClearInterruptedMaking(FileSystem& system, const FileNames& names)
{
    JournalFile journal(system, names.journal);
    JournalState state;
    try {
        state = journal.Look();
    } catch (const std::exception&) {
        return false;
    }
    if (!state.making) {
        return false;
    }
    bool removed = false;
    const FileNames making = MakingNames(names);
    for (const std::string* path : {&making.district, &making.office, &making.street, &making.house}) {
        removed = RemoveIfThere(system, *path) || removed;
    }
    if (!Exists(system, names.district)) {
        // The district file is renamed into place last: without it, the siblings are this
        // making's own.
        for (const std::string* path : {&names.office, &names.street, &names.house, &names.journal}) {
            removed = RemoveIfThere(system, *path) || removed;
        }
    }
    if (removed) {
        try {
            system.SyncDirectory(DirectoryOf(names.district));
        } catch (const std::system_error&) {
            // What stays is cleared again next time.
        }
    }
    return removed;
}

void MakeFileSet(FileSet& files, const FileNames& names, const std::function<void(FileSet&)>& build)
{
    FileSystem& system = files.DistrictFile.System();
    const FileNames making = MakingNames(names);
    JournalFile journal(system, names.journal);
    bool districtPlaced = false;
    ClearInterruptedMaking(system, names);
    try {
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
        system.Rename(making.office, names.office);
        system.Rename(making.street, names.street);
        system.Rename(making.house, names.house);
        system.SyncDirectory(DirectoryOf(names.district));
        system.Rename(making.district, names.district);
        districtPlaced = true;
        system.SyncDirectory(DirectoryOf(names.district));
        journal.Start(false);
    } catch (...) {
        try {
            files.AssignNames(names);
        } catch (const std::exception&) {
            // The failure that stopped the making is the one to report.
        }
        RemoveMadeSet(system, names, districtPlaced);
        try {
            throw;
        } catch (const std::system_error& error) {
            throw Failure(error);
        }
    }
}
