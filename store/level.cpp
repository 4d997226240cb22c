/*
 * Picks a level's file or file name out of a set by switching on the level.
 */
#include "store/level.h"

namespace {

// Set deduces as FileSet or const FileSet, so one body gives both overloads a reference of
// matching constness.
template <class Set>
auto& FileIn(Set& files, Level level)
{
    switch (level) {
    case Level::District: return files.DistrictFile;
    case Level::Office: return files.OfficeFile;
    case Level::Street: return files.StreetFile;
    case Level::House: break;
    }
    return files.HouseFile;
}

} // namespace

RecordFile& FileOf(FileSet& files, Level level) { return FileIn(files, level); }

const RecordFile& FileOf(const FileSet& files, Level level) { return FileIn(files, level); }

const std::string& NameOf(const FileNames& names, Level level)
{
    switch (level) {
    case Level::District: return names.district;
    case Level::Office: return names.office;
    case Level::Street: return names.street;
    // House leaves the switch for the final return.
    case Level::House: break;
    }
    return names.house;
}
