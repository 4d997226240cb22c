#include "tests/store_fixture.h"
#include "tools/check.h"
#include "tools/import.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A chain given in descending order is the worst case for adding entries one at a time:
// every add walks the whole chain. The import must not depend on the given order.
TEST(ToolImportLongChain, TwentyThousandDistrictsInDescendingOrder)
{
    constexpr int kDistricts = 20000;
    TempDir dir;
    std::string csv = "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors\r\n";
    for (int i = kDistricts; i > 0; --i) {
        char row[64];
        std::snprintf(row, sizeof row, "district,%06d,,,,,,,,,,\r\n", i);
        csv += row;
    }
    WriteBytes(dir.File("town.csv"), std::vector<std::uint8_t>(csv.begin(), csv.end()));
    const LevelCounts counts = ImportTown(dir.File("town.csv"), dir.File("town.db"));
    EXPECT_EQ(counts[IndexOf(Level::District)], kDistricts);

    const CheckReport report = CheckDatabase(dir.File("town.db"));
    EXPECT_EQ(report.Summary(), "districts=20000 offices=0 streets=0 houses=0 free=0 lost=0 problems=0");
    FileSet files;
    files.AssignNames(DeriveFileNames(dir.File("town.db")));
    const std::vector<std::string> keys = BranchKeys(files.DistrictFile, RootHead(files));
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(kDistricts));
    EXPECT_EQ(keys.front(), "000001");
    EXPECT_EQ(keys.back(), "020000");
}

} // namespace
