#include "store/database_lock.h"

#include "store/io_error.h"
#include "store/journal_recovery.h"
#include "store/quoted_text.h"
#include "store/records.h"

DatabaseBusyError::DatabaseBusyError(const std::string& districtPath)
    : std::runtime_error("База данных занята другой программой: \"" + districtPath +
                         "\". Ничего не изменено; повторите команду позже.")
{
}

namespace {

void Take(RecordFile& district, const std::string& path, LockKind kind, std::chrono::milliseconds wait)
{
    district.Name(path);
    if (kind == LockKind::Shared) {
        district.OpenForReading(TBranchRecord::kSize);
    } else {
        district.Open(TBranchRecord::kSize);
    }
    if (!district.Lock(kind, wait)) {
        throw DatabaseBusyError(path);
    }
}

// The journal holds committed changes that cannot be written into the files.
JournalError CannotComplete(const JournalFile& journal, const std::string& districtPath, const IoError& error)
{
    return JournalError("Журнал " + QuotedText(journal.Path()) +
                        " хранит изменения, которые ещё не дописаны в файлы базы " + QuotedText(districtPath) +
                        ", а дописать их нельзя: файлы недоступны для записи (" + error.what() +
                        "). База без них не показана; откройте её там, где запись разрешена.");
}

// Completes the journal's entries; the exclusive lock is held.
JournalState Recover(FileSystem& system, const std::string& districtPath, JournalFile& journal,
                     const JournalState& state)
{
    FileSet files(system);
    files.AssignNames(DeriveFileNames(districtPath));
    try {
        RecoverJournal(files, journal, state);
    } catch (const IoError& error) {
        if (error.code() != IoError::AccessDenied) {
            throw;
        }
        throw CannotComplete(journal, districtPath, error);
    }
    return journal.Look();
}

} // namespace

DatabaseLock::DatabaseLock(FileSystem& system, const std::string& districtPath, LockKind kind,
                           std::chrono::milliseconds wait, JournalCompletion completion)
    : district_(system)
{
    Take(district_, districtPath, kind, wait);
    if (completion == JournalCompletion::LookOnly) {
        return;
    }
    JournalFile journal(system, JournalPathOf(districtPath));
    journal_ = journal.Look();
    if (!journal_.NeedsRecovery()) {
        return;
    }
    if (kind == LockKind::Exclusive) {
        journal_ = Recover(system, districtPath, journal, journal_);
        return;
    }
    // Entries left by a program that did not finish: they are written in place under the
    // exclusive lock, then the shared one is taken again.
    district_.Close();
    {
        RecordFile exclusive(system);
        try {
            Take(exclusive, districtPath, LockKind::Exclusive, wait);
        } catch (const IoError& error) {
            if (error.code() != IoError::AccessDenied) {
                throw;
            }
            throw CannotComplete(journal, districtPath, error);
        }
        const JournalState now = journal.Look();
        journal_ = now.NeedsRecovery() ? Recover(system, districtPath, journal, now) : now;
    }
    Take(district_, districtPath, kind, wait);
}

std::unique_ptr<DatabaseLock> LockDatabase(const FileSet& files, LockKind kind)
{
    if (!files.DistrictFile.IsNamed()) {
        return nullptr;
    }
    return std::make_unique<DatabaseLock>(files.DistrictFile.System(), files.DistrictFile.Path(), kind);
}
