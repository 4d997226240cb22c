#include "store/chain.h"
#include "tests/delete_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr Slot kHouses = 100000;

// A street whose house chain is written straight into the house file: building it through
// the sorted insert would walk the chain once per house.
TEST(LongHouseChain, AHundredThousandHousesOnOneStreetAreDeletedWithTheStreet)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot office = MakeParentFor(files, Level::Street);
    const Slot street = AddNamedEntry(files, Level::Street, office, W("Длинная"));

    files.HouseFile.Open(THouseRecord::kSize);
    char number[16];
    for (Slot slot = 1; slot <= kHouses; ++slot) {
        std::snprintf(number, sizeof number, "%06d", static_cast<int>(slot));
        THouseRecord house = MakeHouse(number);
        house.SetNext(slot == kHouses ? NoLink : slot + 1);
        WriteRecordAt(files.HouseFile, slot, house);
    }
    files.HouseFile.Close();
    files.StreetFile.Open(TBranchRecord::kSize);
    TBranchRecord record = ReadRecordAt<TBranchRecord>(files.StreetFile, street);
    record.SetChild(1);
    WriteRecordAt(files.StreetFile, street, record);
    files.StreetFile.Close();
    const auto houseFileSize = std::filesystem::file_size(files.HouseFile.Path());

    RunDelete(files, Level::Street, office, {W("Длинная"), 0});

    EXPECT_EQ(StoredHead(files, Level::Street, office), NoLink);
    const auto freeHouses = FreeChain(files.HouseFile, kHouseShape);
    ASSERT_TRUE(freeHouses.has_value());
    ASSERT_EQ(freeHouses->size(), static_cast<size_t>(kHouses));
    EXPECT_EQ(freeHouses->front(), kHouses);
    EXPECT_EQ(freeHouses->back(), 1);
    EXPECT_EQ(std::filesystem::file_size(files.HouseFile.Path()), houseFileSize);
}

} // namespace
