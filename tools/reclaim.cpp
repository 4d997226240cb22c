#include "tools/reclaim.h"

#include "tools/database_files.h"
#include "store/slots.h"

ReclaimOutcome ReclaimLostSlots(const std::string& path)
{
    ReclaimOutcome outcome{CheckDatabase(path), false};
    if (!outcome.check.problems.empty()) {
        return outcome;
    }
    FileSet files;
    OpenDatabase(path, files);
    const auto levelFiles = LevelFiles(files);
    for (int level = 0; level < kLevelCount; ++level) {
        for (const Slot slot : outcome.check.levels[level].lost) {
            ReleaseSlot(levelFiles[level].file, levelFiles[level].shape, slot);
        }
    }
    outcome.done = true;
    return outcome;
}
