#include "store/database_stamp.h"

#include "store/journal_file.h"

#include <exception>

DatabaseStamp StampOf(const FileSet& files)
{
    FileSystem& system = files.DistrictFile.System();
    DatabaseStamp stamp{{system.StampOf(files.DistrictFile.Path()), system.StampOf(files.OfficeFile.Path()),
                         system.StampOf(files.StreetFile.Path()), system.StampOf(files.HouseFile.Path()),
                         system.StampOf(files.JournalPath())},
                        0};
    try {
        stamp.sequence = JournalFile(system, files.DistrictFile.Path()).Look().Sequence();
    } catch (const std::exception&) {
        // A journal that cannot be read is met, and reported, by the next command.
    }
    return stamp;
}
