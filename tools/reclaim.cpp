#include "tools/reclaim.h"

#include "tools/database_files.h"
#include "store/file_sync.h"
#include "store/level.h"
#include "store/slots.h"

ReclaimOutcome ReclaimLostSlots(const std::string& path, FileSystem& system)
{
    ReclaimOutcome outcome{CheckDatabase(path, system), false};
    if (!outcome.check.problems.empty()) {
        return outcome;
    }
    FileSet files(system);
    OpenDatabase(path, files);
    for (const Level level : kLevels) {
        for (const Slot slot : outcome.check.levels[IndexOf(level)].lost) {
            ReleaseSlot(FileOf(files, level), InfoOf(level).shape, slot);
        }
    }
    SyncFileSet(files);
    outcome.done = true;
    return outcome;
}
