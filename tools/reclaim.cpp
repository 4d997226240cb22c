/*
 * Puts slots that the check found lost back on the free chains of their files. ReclaimLostSlots
 * runs the check first and goes on only when it reports no problems and no other database can be
 * using the sibling files. It then opens the files, releases the slots of all levels within one
 * ChangeDatabase call and checkpoints. The caller must already hold the command's lock, as both of
 * those calls are told.
 */
#include "tools/reclaim.h"

#include "store/file_set.h"
#include "store/database_change.h"
#include "store/level.h"
#include "store/quoted_text.h"
#include "store/slots.h"
#include "tools/database_files.h"
#include "tools/shared_siblings.h"
#include "tools/tool_error.h"

namespace {

// Slots lost to one database may be live records of another that shares its sibling files.
void RefuseSharedSiblings(const std::string& path)
{
    // Links are looked for first: they may lead to a database in another folder, while the search
    // below is for district files beside this one.
    if (const auto linked = SiblingWithOtherNames(path)) {
        throw ToolError(QuotedText(*linked) + " is a link or has other names (hard links): another database may use "
                        "it, and a slot lost to this one may be a live record of that one, so nothing was "
                        "reclaimed; give the database files of their own first (copy them)");
    }
    const std::vector<std::string> others = DistrictFilesSharingSiblings(path);
    if (others.empty()) {
        return;
    }
    const FileNames names = DeriveFileNames(path);
    std::string list;
    for (const std::string& other : others) {
        list += (list.empty() ? "" : ", ") + QuotedText(other);
    }
    throw ToolError(QuotedText(path) + " shares its sibling files " + QuotedText(names.office()) + ", " +
                    QuotedText(names.street()) + " and " + QuotedText(names.house()) + " with the district file" +
                    (others.size() > 1 ? "s " : " ") + list +
                    ": a slot lost to one database may be a live record of the other, so nothing was reclaimed; "
                    "move the other district file to a folder of its own first");
}

} // namespace

ReclaimOutcome ReclaimLostSlots(const std::string& path, const ProgressReport& progress, FileSystem& system)
{
    ReclaimOutcome outcome{CheckDatabase(path, progress, system), false};
    // Returned with done still false, and the report tells the caller why.
    if (!outcome.check.problems.empty()) {
        return outcome;
    }
    // Comes before the files are opened for the change, so a refusal leaves them untouched.
    RefuseSharedSiblings(path);
    FileSet files(system);
    OpenDatabase(path, files);
    const long total = outcome.check.Lost();
    long released = 0;
    // The command's lock is held by its caller; the release is one change of the journal.
    ChangeDatabase(
        files,
        [&] {
            for (const Level level : kLevels) {
                const std::vector<Slot>& lost = outcome.check.levels[IndexOf(level)].lost;
                // A level without lost slots is passed over, so its header is not stored.
                if (lost.empty()) {
                    continue;
                }
                SlotRelease release(FileOf(files, level), InfoOf(level).shape);
                for (const Slot slot : lost) {
                    release.Release(slot);
                    // An empty ProgressReport would throw when called. `released` runs on across
                    // the levels, as `total` covers all of them.
                    if (progress) {
                        progress(++released, total);
                    }
                }
                // Stored once per file, after its last slot and still inside the change.
                release.StoreHeader();
            }
        },
        Locking::HeldByCaller);
    CheckpointDatabase(files, Locking::HeldByCaller);
    outcome.done = true;
    return outcome;
}
