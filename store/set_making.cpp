#include "store/set_making.h"

#include "store/io_error.h"
#include "store/journal_file.h"
#include "store/level.h"

#include <initializer_list>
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

// Removes whichever of `paths` are there, then flushes their folder when any was; every
// failure is ignored: a file already gone is what is wanted, and what stays is cleared by the
// next making while the journal's mark stands. Whether anything was removed.
bool RemoveAll(FileSystem& system, const std::string& folderOf, std::initializer_list<const std::string*> paths)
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

bool ClearInterruptedMaking(FileSystem& system, const FileNames& names)
{
    JournalState state;
    try {
        state = JournalFile(system, names.journal).Look();
    } catch (const std::exception&) {
        return false;
    }
    if (!state.making) {
        return false;
    }
    const FileNames making = MakingNames(names);
    const bool madeRemoved =
        RemoveAll(system, names.district, {&making.district, &making.office, &making.street, &making.house});
    // The district file is renamed into place last: without it, the siblings are this making's
    // own.
    const bool setRemoved = !Exists(system, names.district) &&
                            RemoveAll(system, names.district, {&names.office, &names.street, &names.house, &names.journal});
    return madeRemoved || setRemoved;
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
        // Everything this making made goes, the district file too once it was put in place.
        RemoveAll(system, names.district,
                  {&making.district, &making.office, &making.street, &making.house, &names.office, &names.street,
                   &names.house, &names.journal, districtPlaced ? &names.district : &making.district});
        try {
            throw;
        } catch (const std::system_error& error) {
            throw Failure(error);
        }
    }
}
