#include "tools/reclaim.h"

#include "tools/database_files.h"
#include "store/level.h"
#include "store/slots.h"

ReclaimOutcome ReclaimLostSlots(const std::string& path)
{
    ReclaimOutcome outcome{CheckDatabase(path), false};
    if (!outcome.check.problems.empty()) {
        return outcome;
    }
    FileSet files;
    OpenDatabase(path, files);
    for (const Level level : kLevels) {
        for (const Slot slot : outcome.check.levels[IndexOf(level)].lost) {
            ReleaseSlot(FileOf(files, level), InfoOf(level).shape, slot);
        }
    }
    outcome.done = true;
    return outcome;
}
