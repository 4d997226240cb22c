#include "store/database_stamp.h"

DatabaseStamp StampOf(const FileSet& files)
{
    FileSystem& system = files.DistrictFile.System();
    return {system.StampOf(files.DistrictFile.Path()), system.StampOf(files.OfficeFile.Path()),
            system.StampOf(files.StreetFile.Path()), system.StampOf(files.HouseFile.Path()),
            system.StampOf(files.JournalPath())};
}
