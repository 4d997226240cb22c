/*
 * Forms a database's file names from the chosen path and gives them to the set's record files. The
 * constructors build one record file per level on a file system and tell each its reserved record
 * count. AssignNames can then be called again for another database, and it also resets what the
 * set knew of the last one.
 */
#include "store/file_set.h"

#include "store/posix_file_system.h"
#include "store/records.h"

#include <exception>
#include <utility>

std::string FileNameOf(const std::string& chosenPath)
{
    const auto cut = chosenPath.find_last_of("\\:/");
    return cut == std::string::npos ? chosenPath : chosenPath.substr(cut + 1);
}

FileNames DeriveFileNames(const std::string& chosenPath)
{
    const std::string fileName = FileNameOf(chosenPath);
    // The directory part keeps its separator, so names are joined without adding one:
    // "db/town.old.dat" gives "db/" and the stem "town", hence the journal "db/town.jnl".
    const std::string directory = chosenPath.substr(0, chosenPath.size() - fileName.size());
    const auto dot = fileName.find('.');
    const std::string stem = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
    FileNames names;
    for (const Level level : kLevels) {
        const std::string suffix = InfoOf(level).fileSuffix;
        names.byLevel[IndexOf(level)] = suffix.empty() ? chosenPath : directory + stem + suffix;
    }
    names.journal = directory + stem + ".jnl";
    return names;
}

// The pointers lead into the caller's strings, so they hold only while those strings stay in
// place.
std::vector<const std::string*> AddressesOf(std::span<const std::string> names)
{
    std::vector<const std::string*> addresses;
    for (const std::string& name : names) {
        addresses.push_back(&name);
    }
    return addresses;
}

namespace {

// One file per level on `system`: the files can be neither copied nor moved, so the array is
// made in place.
template <std::size_t... Index>
std::array<RecordFile, kLevelCount> FilesOn(FileSystem& system, std::index_sequence<Index...>)
{
    // Each index only counts one element, its value being discarded; the temporary initialises the
    // element directly, without a move.
    return {{((void)Index, RecordFile(system))...}};
}

// Each file learns how many records at its start its level reserves.
void KeepReservedRecords(std::array<RecordFile, kLevelCount>& files)
{
    for (const Level level : kLevels) {
        files[IndexOf(level)].SetReservedRecords(InfoOf(level).shape.reservedRecords);
    }
}

} // namespace

// `ownSystem_` is declared before ByLevel, so it is made before the files that use it and
// destroyed after them.
FileSet::FileSet()
    : ownSystem_(std::make_unique<PosixFileSystem>()),
      ByLevel(FilesOn(*ownSystem_, std::make_index_sequence<kLevelCount>{}))
{
    KeepReservedRecords(ByLevel);
}

FileSet::FileSet(FileSystem& system) : ByLevel(FilesOn(system, std::make_index_sequence<kLevelCount>{}))
{
    KeepReservedRecords(ByLevel);
}

FileSet::~FileSet() = default;

void FileSet::AssignNames(const FileNames& names)
{
    std::exception_ptr failure;
    // Decided before the loop, which replaces the old path this compares with.
    const bool another = !DistrictFile.IsNamed() || DistrictFile.Path() != names.district();
    journalPath_ = names.journal;
    LastChange = {};
    KnownDamage.clear();
    for (const Level level : kLevels) {
        try {
            FileOf(*this, level).Name(NameOf(names, level));
        } catch (const std::exception&) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    // Done after the loop has closed the old files, and before the rethrow, so that a failed close
    // does not skip it.
    if (another) {
        DistrictFile.System().ReleaseCaches();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
