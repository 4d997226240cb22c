#include "store/journal_recovery.h"

#include "store/level.h"
#include "store/quoted_text.h"
#include "store/transaction.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace {

// The names of the set whose district file the journal's entries changed, when that is not
// the opener's: the district file the header names, in the opener's folder and sharing its
// siblings. Nothing when the entries are the opener's: no owner named, the opener named, or a
// name whose siblings are not these (the whole set was renamed since).
std::optional<FileNames> OtherOwner(const JournalFile& journal, const JournalState& state)
{
    if (!journal.OwnedByAnother(state) || state.owner.empty()) {
        return std::nullopt;
    }
    const std::string& own = journal.DistrictPath();
    const FileNames ours = DeriveFileNames(own);
    const FileNames theirs = DeriveFileNames(own.substr(0, own.size() - FileNameOf(own).size()) + state.owner);
    if (!std::ranges::equal(theirs.siblings(), ours.siblings()) || theirs.journal != ours.journal) {
        return std::nullopt;
    }
    return theirs;
}

bool IsRegularFile(FileSystem& system, const std::string& path)
{
    try {
        return system.TypeOf(path) == PathType::Regular;
    } catch (const std::system_error&) {
        return false;
    }
}

std::uint64_t Complete(FileSet& files, JournalFile& journal, const JournalState& state,
                       const std::vector<JournalEntry>& entries)
{
    std::uint64_t sequence = state.Sequence();
    for (const JournalEntry& entry : entries) {
        ApplyEntry(files, entry);
        sequence = entry.sequence;
    }
    EmptyJournal(files, journal, sequence);
    return sequence;
}

} // namespace

void EmptyJournal(FileSet& files, JournalFile& journal, std::uint64_t sequence)
{
    // Deepest first, as the order of the files' flushes has always been; only their being all
    // on the disk before the emptying matters.
    for (auto level = kLevels.rbegin(); level != kLevels.rend(); ++level) {
        FileOf(files, *level).Sync();
    }
    journal.Empty(sequence);
}

std::uint64_t RecoverJournal(FileSet& files, JournalFile& journal, const JournalState& state)
{
    const std::vector<JournalEntry> entries = journal.EntriesToRecover(state);
    const std::optional<FileNames> owner = OtherOwner(journal, state);
    if (!owner) {
        return Complete(files, journal, state, entries);
    }
    FileSystem& system = files.DistrictFile.System();
    if (!IsRegularFile(system, owner->district())) {
        const bool changesDistricts = std::any_of(entries.begin(), entries.end(), [](const JournalEntry& entry) {
            return std::any_of(entry.files.begin(), entry.files.end(),
                               [](const FileChange& change) { return LevelAt(change.file) == Level::District; });
        });
        if (changesDistricts) {
            throw JournalError("Журнал " + QuotedText(journal.Path()) + " хранит изменения базы " +
                               QuotedText(owner->district()) +
                               ", у которой общие с этой базой файлы жэков, улиц и домов, но её файла районов "
                               "нет. Ничего не изменено. Верните этот файл на место и откройте его базу: "
                               "изменения будут дописаны.");
        }
        // Only the shared siblings were changed: they are this database's files too.
        return Complete(files, journal, state, entries);
    }
    FileSet ownerFiles(system);
    ownerFiles.AssignNames(*owner);
    return Complete(ownerFiles, journal, state, entries);
}
