#include "bench/sqlite_town.h"

#include "store/chain.h"
#include "store/slots.h"

#include <cstdio>

// Copies the town chain by chain in chain order, so that ids follow the store's order, then
// makes the indexes.
void SqliteTown::Load(const FileNames& names)
{
    std::fprintf(stderr, "Loading the town into SQLite ...\n");
    FileSet files;
    files.AssignNames(names);
    for (const Level level : kLevels) {
        FileOf(files, level).Open(InfoOf(level).shape.size);
    }
    Execute("BEGIN");
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    WalkChain<TBranchRecord>(files.DistrictFile, root.Next(), [&](Slot, const TBranchRecord& district) {
        const std::int64_t districtId = Insert(Level::District, 0, district.ValueFields());
        WalkChain<TBranchRecord>(files.OfficeFile, district.Child(), [&](Slot, const TBranchRecord& office) {
            const std::int64_t officeId = Insert(Level::Office, districtId, office.ValueFields());
            WalkChain<TBranchRecord>(files.StreetFile, office.Child(), [&](Slot, const TBranchRecord& street) {
                const std::int64_t streetId = Insert(Level::Street, officeId, street.ValueFields());
                WalkChain<THouseRecord>(files.HouseFile, street.Child(), [&](Slot, const THouseRecord& house) {
                    Insert(Level::House, streetId, house.ValueFields());
                });
            });
        });
    });
    Execute("COMMIT");
    Execute("CREATE INDEX office_district ON office(district_id)");
    Execute("CREATE INDEX street_office ON street(office_id)");
    Execute("CREATE INDEX house_street ON house(street_id)");
    Execute("CREATE INDEX house_number ON house(number)");
    Execute("ANALYZE");
}
