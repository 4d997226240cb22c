/*
 * Goes through the levels in order, flushing only files with unsynced writes.
 */
#include "store/file_sync.h"

#include "store/level.h"

void SyncFiles(FileSet& files)
{
    for (const Level level : kLevels) {
        RecordFile& file = FileOf(files, level);
        if (file.HasUnsyncedWrites()) {
            file.Sync();
        }
    }
}
