/*
 * Deletes subtrees with thousands of houses and checks the free chain and the file bytes
 * afterwards. Both tests build their house chains with AppendHouses, which writes the records
 * directly. One checks the order and number of the freed slots, the other runs two deletes from
 * the same starting bytes and compares the results.
 */
#include "store/chain.h"
#include "store/entry_commands.h"
#include "tests/delete_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr Slot kHouses = 100000;

TEST(LongHouseChain, AHundredThousandHousesOnOneStreetAreDeletedWithTheStreet)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot office = MakeParentFor(files, Level::Street);
    const Slot street = AddNamedEntry(files, Level::Street, office, W("Длинная"));

    // With a stride of 1 the houses fill slots 1 to 100000, right after the header.
    AppendHouses(files, street, kHouses, 1);
    const auto houseFileSize = std::filesystem::file_size(files.HouseFile.Path());

    RunDelete(files, Level::Street, office, {W("Длинная"), 0});

    EXPECT_EQ(StoredHead(files, Level::Street, office), NoLink);
    const auto freeHouses = FreeChain(files.HouseFile, kHouseShape);
    ASSERT_TRUE(freeHouses.has_value());
    ASSERT_EQ(freeHouses->size(), static_cast<size_t>(kHouses));
    // Each released slot goes to the front of the free chain, so the last house released leads it
    // and the first one ends it.
    EXPECT_EQ(freeHouses->front(), kHouses);
    EXPECT_EQ(freeHouses->back(), 1);
    // Deleting frees slots for reuse but does not shorten the file.
    EXPECT_EQ(std::filesystem::file_size(files.HouseFile.Path()), houseFileSize);
}

// A district of thousands of houses is more than one thread compares at once, and more than
// its houses' records are written whole: the command leaves exactly the bytes that releasing
// record by record in the written order leaves.
TEST(LargeDelete, ADistrictOfThousandsOfHousesLeavesTheBytesOfTheWrittenOrder)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot district = AddNamedEntry(files, Level::District, NoLink, W("Большой"));
    AddNamedEntry(files, Level::District, NoLink, W("Малый"));
    for (const char* officeName : {"Жэк 1", "Жэк 2"}) {
        const Slot office = AddNamedEntry(files, Level::Office, district, W(officeName));
        int every = 1;
        for (const char* streetName : {"Лесная", "Мира", "Садовая"}) {
            const Slot street = AddNamedEntry(files, Level::Street, office, W(streetName));
            AppendHouses(files, street, 900, every);
            // The stride runs 1, 2, 3 over the three streets, so some house chains are contiguous
            // and others have live houses in between that must survive.
            every = every % 3 + 1;
        }
    }
    const FileImages before = TakeImages(files);
    RunWrittenOrderDelete(files, Level::District, NoLink, {W("Большой"), 0});
    const FileImages written = TakeImages(files);
    // The second delete must start from the same bytes as the first, or the district would already
    // be gone.
    RestoreImages(files, before);

    const Selected path[] = {{W("Большой"), 0}};
    DeleteEntry(files, Level::District, path);

    const FileImages deleted = TakeImages(files);
    for (const Level level : kLevels) {
        EXPECT_TRUE(deleted[IndexOf(level)] == written[IndexOf(level)]) << "file " << IndexOf(level);
    }
    ASSERT_EQ(FreeChain(files.HouseFile, kHouseShape)->size(), 6U * 900U);
}

} // namespace
