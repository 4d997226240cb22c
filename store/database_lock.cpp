#include "store/database_lock.h"

#include "store/io_error.h"
#include "store/level.h"
#include "store/journal_recovery.h"
#include "store/quoted_text.h"
#include "store/records.h"

#include <algorithm>
#include <array>

DatabaseBusyError::DatabaseBusyError(const std::string& districtPath)
    : std::runtime_error("База данных занята другой программой: \"" + districtPath +
                         "\". Ничего не изменено; повторите команду позже.")
{
}

SharedFileError::SharedFileError(const std::string& first, const std::string& second)
    : std::runtime_error("Файлы " + QuotedText(first) + " и " + QuotedText(second) +
                         " базы данных — один и тот же файл (ссылка на него под другим именем): два уровня базы "
                         "затёрли бы в нём записи друг друга. Ничего не изменено; дайте каждому файлу базы свой "
                         "отдельный файл."),
      first_(first),
      second_(second)
{
}

namespace {

// Compared after opening, by what the descriptors reach, so that no link is missed; a missing
// sibling is left to the command.
void RequireDistinctFiles(const FileSet& files)
{
    std::array<FileIdentity, kLevelCount> identities{};
    std::array<bool, kLevelCount> open{};
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        const RecordFile& file = FileOf(files, LevelAt(i));
        open[i] = file.IsOpen();
        if (!open[i]) {
            continue;
        }
        identities[i] = file.Identity();
        for (std::size_t j = 0; j < i; ++j) {
            if (open[j] && identities[j] == identities[i]) {
                throw SharedFileError(FileOf(files, LevelAt(j)).Path(), file.Path());
            }
        }
    }
}

// Opens and locks the four files, district first, and makes sure they are four files.
void Take(FileSet& files, const std::string& path, LockKind kind, std::chrono::milliseconds wait)
{
    const FileNames names = DeriveFileNames(path);
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        file.Name(NameOf(names, level));
        try {
            if (kind == LockKind::Shared) {
                file.OpenForReading(InfoOf(level).shape.size);
            } else {
                file.Open(InfoOf(level).shape.size);
            }
        } catch (const IoError& error) {
            // A missing sibling is no file to keep apart: the command's own opening of it
            // reports it, as it always has.
            if (level == Level::District || error.code() != IoError::FileNotFound) {
                throw;
            }
            continue;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Before locking: two locks of one file under two names would wait for each other.
    RequireDistinctFiles(files);
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (file.IsOpen() && !file.Lock(kind, std::max(left, std::chrono::milliseconds{0}))) {
            throw DatabaseBusyError(path);
        }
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
    : locked_(system), held_(NamesLocked(districtPath))
{
    // Held from before the files are opened, so that what their opening found serves the
    // command's own openings of the same names.
    system.HoldNames(held_);
    try {
        Lock(districtPath, kind, wait, completion);
    } catch (...) {
        system.ReleaseNames(held_);
        throw;
    }
}

DatabaseLock::~DatabaseLock()
{
    locked_.DistrictFile.System().ReleaseNames(held_);
}

std::vector<std::string> DatabaseLock::NamesLocked(const std::string& districtPath)
{
    const FileNames names = DeriveFileNames(districtPath);
    std::vector<std::string> paths;
    for (const Level level : kLevels) {
        paths.push_back(NameOf(names, level));
    }
    paths.push_back(JournalPathOf(districtPath));
    return paths;
}

void DatabaseLock::Lock(const std::string& districtPath, LockKind kind, std::chrono::milliseconds wait,
                        JournalCompletion completion)
{
    FileSystem& system = locked_.DistrictFile.System();
    Take(locked_, districtPath, kind, wait);
    if (completion == JournalCompletion::LookOnly) {
        return;
    }
    JournalFile journal(system, districtPath);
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
    for (const Level level : kLevels) {
        FileOf(locked_, level).Close();
    }
    {
        FileSet exclusive(system);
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
    Take(locked_, districtPath, kind, wait);
}

std::unique_ptr<DatabaseLock> LockDatabase(const FileSet& files, LockKind kind)
{
    if (!files.DistrictFile.IsNamed()) {
        return nullptr;
    }
    return std::make_unique<DatabaseLock>(files.DistrictFile.System(), files.DistrictFile.Path(), kind);
}
