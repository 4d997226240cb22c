/*
 * Maps a level to its file, record size and key capacity; houses have their own record type, the
 * other levels share one.
 */
#include "app/level_files.h"

RecordFile& FileOf(FileSet& files, Level level)
{
    switch (level) {
    case Level::District: return files.DistrictFile;
    case Level::Office: return files.OfficeFile;
    case Level::Street: return files.StreetFile;
    case Level::House: break;
    }
    return files.HouseFile;
}

int RecordSizeOf(Level level) { return level == Level::House ? THouseRecord::kSize : TBranchRecord::kSize; }

int KeyCapacityOf(Level level)
{
    return level == Level::House ? THouseRecord::kFieldCapacity : TBranchRecord::kNameCapacity;
}

void CloseDownTo(FileSet& files, Level level)
{
    // Counts the enum's values up from 0, so they must stay consecutive.
    for (int i = 0; i <= static_cast<int>(level); ++i) {
        FileOf(files, static_cast<Level>(i)).Close();
    }
}
