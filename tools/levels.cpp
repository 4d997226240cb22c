/*
 * Lookup tables from a level's number to its file, record shape and names.
 */
#include "tools/levels.h"

#include "store/slots.h"

std::array<LevelFile, kLevelCount> LevelFiles(FileSet& files)
{
    // The order must match the Level enum, whose values index this array; the entries refer into
    // `files`, which must outlive them.
    return {LevelFile{files.DistrictFile, kDistrictShape, kDistrictReservedRecords},
            LevelFile{files.OfficeFile, kBranchShape, kOtherReservedRecords},
            LevelFile{files.StreetFile, kBranchShape, kOtherReservedRecords},
            LevelFile{files.HouseFile, kHouseShape, kOtherReservedRecords}};
}

const char* LevelPlural(int level)
{
    // `level` is not checked: only 0 to 3 are valid.
    static constexpr const char* kNames[kLevelCount] = {"districts", "offices", "streets", "houses"};
    return kNames[level];
}

const char* LevelSingular(int level)
{
    static constexpr const char* kNames[kLevelCount] = {"district", "office", "street", "house"};
    return kNames[level];
}
