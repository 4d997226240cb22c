#include "store/database_lock.h"

#include "store/records.h"

DatabaseBusyError::DatabaseBusyError(const std::string& districtPath)
    : std::runtime_error("База данных занята другой программой: \"" + districtPath +
                         "\". Ничего не изменено; повторите команду позже.")
{
}

DatabaseLock::DatabaseLock(FileSystem& system, const std::string& districtPath, LockKind kind,
                           std::chrono::milliseconds wait)
    : district_(system)
{
    district_.Name(districtPath);
    district_.Open(TBranchRecord::kSize);
    if (!district_.Lock(kind, wait)) {
        throw DatabaseBusyError(districtPath);
    }
}

std::unique_ptr<DatabaseLock> LockDatabase(const FileSet& files, LockKind kind)
{
    if (!files.DistrictFile.IsNamed()) {
        return nullptr;
    }
    return std::make_unique<DatabaseLock>(files.DistrictFile.System(), files.DistrictFile.Path(), kind);
}
