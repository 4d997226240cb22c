#include "tools/reclaim.h"

#include "tools/database_files.h"
#include "store/file_sync.h"
#include "store/slots.h"

ReclaimOutcome ReclaimLostSlots(const std::string& path, FileSystem& system)
{
    ReclaimOutcome outcome{CheckDatabase(path, system), false};
    if (!outcome.check.problems.empty()) {
        return outcome;
    }
    FileSet files(system);
    OpenDatabase(path, files);
    const auto levelFiles = LevelFiles(files);
    for (int level = 0; level < kLevelCount; ++level) {
        for (const Slot slot : outcome.check.levels[level].lost) {
            ReleaseSlot(levelFiles[level].file, levelFiles[level].shape, slot);
        }
    }
    SyncFileSet(files);
    outcome.done = true;
    return outcome;
}
