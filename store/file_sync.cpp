#include "store/file_sync.h"

#include "store/io_error.h"

#include <array>
#include <cerrno>
#include <system_error>

namespace {

IoError SyncFailure(const std::system_error& error)
{
    const int number = error.code().value();
    return number == ENOSPC || number == EDQUOT ? IoError(IoError::DiskFull, number) : IoError::FromSystem(number);
}

} // namespace

void SyncFolderOf(const RecordFile& file)
{
    try {
        file.System().SyncDirectory(DirectoryOf(file.Path()));
    } catch (const std::system_error& error) {
        throw SyncFailure(error);
    }
}

void SyncFiles(std::span<RecordFile* const> files)
{
    for (RecordFile* file : files) {
        if (file->HasUnsyncedWrites()) {
            file->Sync();
        }
    }
}

void SyncFiles(FileSet& files)
{
    const std::array<RecordFile*, 4> upward{&files.HouseFile, &files.StreetFile, &files.OfficeFile,
                                            &files.DistrictFile};
    SyncFiles(upward);
}

void SyncFileSet(FileSet& files)
{
    SyncFiles(files);
    SyncFolderOf(files.DistrictFile);
}

void RemoveFiles(const std::vector<RecordFile*>& files)
{
    for (RecordFile* file : files) {
        try {
            if (file->IsOpen()) {
                file->Close();
            }
        } catch (const IoError&) {
            // The file goes anyway.
        }
        try {
            file->System().Remove(file->Path());
        } catch (const std::system_error&) {
            // Never made, or the folder refuses: the failure being reported says enough.
        }
    }
    if (!files.empty()) {
        try {
            SyncFolderOf(*files.front());
        } catch (const IoError&) {
            // As above.
        }
    }
}
