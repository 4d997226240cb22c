/*
 * Copies an open database file by file into a new set of names. Control runs from CopyDatabase
 * through the overwrite check, the shared lock on the source and the clearing of the target's
 * names to MakeFileSet, whose callback fills each level with CopyFile. The source's journal is not
 * copied: taking the lock has already put its entries into the record files.
 */
#include "store/database_copy.h"

#include "store/database_lock.h"
#include "store/io_error.h"
#include "store/level.h"
#include "store/set_making.h"
#include "store/whole_transfer.h"

#include <cstdint>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// The pointers lead into `names`, which must outlive the result.
std::vector<const std::string*> AllNames(const FileNames& names)
{
    std::vector<const std::string*> all = AddressesOf(names.byLevel);
    all.push_back(&names.journal);
    return all;
}

// Device and inode together reveal a link under another name; a missing file matches nothing.
bool SameFile(const FileStamp& left, const FileStamp& right)
{
    return left.exists && right.exists && left.device == right.device && left.inode == right.inode;
}

// Compares each source name, journal included, with each target name. Equal names are refused even
// when no such file exists yet.
void RefuseOverwritingTheSource(FileSystem& system, const FileNames& source, const FileNames& target)
{
    for (const std::string* ours : AllNames(source)) {
        const FileStamp ourStamp = system.StampOf(*ours);
        for (const std::string* theirs : AllNames(target)) {
            if (*ours == *theirs || SameFile(ourStamp, system.StampOf(*theirs))) {
                throw CopyRefused("Копию нельзя записать под этим именем: файл \"" + *theirs +
                                  "\" — это файл самой открытой базы (\"" + *ours + "\"). Выберите другое имя.");
            }
        }
    }
}

void CopyFile(FileSystem& system, const std::string& from, const std::string& to)
{
    const auto in = system.Open(from, OpenMode::ReadOnly);
    const auto out = system.Open(to, OpenMode::CreateNew);
    std::vector<std::uint8_t> chunk(kCopyChunk);
    std::uint64_t offset = 0;
    // Advances by the bytes actually read and ends on a read of 0: 2.5 MiB in full chunks takes
    // reads of 1, 1 and 0.5 MiB, then the empty one.
    for (std::size_t got; (got = in->ReadAt(offset, chunk)) > 0; offset += got) {
        WriteWhole(*out, offset, std::span(chunk.data(), got));
    }
    out->Close();
    in->Close();
}

void RemoveIfThere(FileSystem& system, const std::string& path)
{
    if (NameTaken(system, path)) {
        system.Remove(path);
    }
}

} // namespace

void CopyDatabase(FileSet& source, const FileNames& target)
{
    FileSystem& system = source.DistrictFile.System();
    const FileNames from = DeriveFileNames(source.DistrictFile.Path());
    // Must precede the locks and removals below, which would otherwise reach the source's own
    // files.
    RefuseOverwritingTheSource(system, from, target);
    const DatabaseLock sourceLock(system, from.district(), LockKind::Shared);
    ClearInterruptedMaking(system, target);
    try {
        // Declared outside the branch so that the exclusive lock lasts until the new set is made.
        std::unique_ptr<DatabaseLock> replaced;
        if (system.TypeOf(target.district()) != PathType::Missing) {
            replaced = std::make_unique<DatabaseLock>(system, target.district(), LockKind::Exclusive);
            for (const std::string* name : AllNames(target)) {
                RemoveIfThere(system, *name);
            }
        }
        // After a replacement these names are already gone, so this stops only a target whose
        // district file was missing.
        for (const std::string& sibling : target.siblings()) {
            if (NameTaken(system, sibling)) {
                throw CopyRefused("Файл \"" + sibling +
                                  "\" уже существует и принадлежит другой базе. Копия не записана, "
                                  "ни один файл не изменён.");
            }
        }
        FileSet copy(system);
        MakeFileSet(copy, target, [&](FileSet& made) {
            for (const Level level : kLevels) {
                CopyFile(system, FileOf(source, level).Path(), FileOf(made, level).Path());
            }
        });
    } catch (const std::system_error& error) {
        // CopyRefused is no system_error and passes through unchanged.
        throw IoError::FromSystem(error.code().value(), IoStep::Other);
    }
}
