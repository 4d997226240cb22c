#include "store/chain.h"
#include "store/entry_commands.h"
#include "store/io_error.h"
#include "tests/delete_fixture.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr int kHousesPerStreet = 30;
constexpr std::size_t kStreets = 4;

// District "Большой", its office "Жэк 1" and four streets, in chain order, each with
// kHousesPerStreet houses in consecutive slots from firstHouse[i].
struct StreetsTown {
    std::array<Slot, kStreets> streets{};
    std::array<Slot, kStreets> firstHouse{};
};

StreetsTown BuildStreetsTown(FileSet& files)
{
    StreetsTown town;
    const Slot district = AddNamedEntry(files, Level::District, NoLink, W("Большой"));
    const Slot office = AddNamedEntry(files, Level::Office, district, W("Жэк 1"));
    for (std::size_t i = 0; i < kStreets; ++i) {
        town.streets[i] = AddNamedEntry(files, Level::Street, office, W("Улица ") + std::to_string(i + 1));
        town.firstHouse[i] = AppendHouses(files, town.streets[i], kHousesPerStreet, 1);
    }
    return town;
}

Slot LastHouse(const StreetsTown& town, std::size_t street) { return town.firstHouse[street] + kHousesPerStreet - 1; }

void SetNext(const RecordFile& file, RecordShape shape, Slot slot, Slot next)
{
    SetLink(file.Path(), shape, slot, shape.nextOffset, next);
}

std::string MetTwice(const RecordFile& file, Slot slot)
{
    return "Файл \"" + file.Path() + "\" повреждён: запись " + std::to_string(slot) +
           " встречается в цепочках дважды: они замкнуты в кольцо или пересекаются.";
}

// A damage below the deleted district and the error a walk of one street's houses after the
// other meets first: the houses of all the streets are walked side by side before any is
// released, and that must change neither which error stops the delete nor its words.
struct Damage {
    const char* label;
    std::function<void(const FileSet&, const StreetsTown&)> apply;
    std::function<std::string(const FileSet&, const StreetsTown&)> error;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.label; }

class DamagedStreetsTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStreetsTest, TheDeleteStopsWithTheErrorOfTheWalkOneStreetAfterTheOtherAndWritesNothing)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const StreetsTown town = BuildStreetsTown(files);
    GetParam().apply(files, town);
    const FileImages before = TakeImages(files);

    const Selected path[] = {{W("Большой"), 0}};
    try {
        DeleteEntry(files, Level::District, path);
        ADD_FAILURE() << "the delete went through a damaged subtree";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error(files, town));
    }

    EXPECT_EQ(TakeImages(files), before);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStreetsTest,
    ::testing::Values(
        Damage{"TheThirdStreetsHousesLoop",
               [](const FileSet& files, const StreetsTown& town) {
                   SetNext(files.HouseFile, kHouseShape, LastHouse(town, 2), town.firstHouse[2]);
               },
               [](const FileSet& files, const StreetsTown& town) { return MetTwice(files.HouseFile, town.firstHouse[2]); }},
        // The walk of the second street goes on into the third's houses and releases them; the
        // third street then starts at a house released already.
        Damage{"TheSecondStreetRunsIntoTheThird",
               [](const FileSet& files, const StreetsTown& town) {
                   SetNext(files.HouseFile, kHouseShape, LastHouse(town, 1), town.firstHouse[2]);
               },
               [](const FileSet& files, const StreetsTown& town) { return MetTwice(files.HouseFile, town.firstHouse[2]); }},
        // Side by side, the fourth street reaches the second's first house long after the
        // second street's own walk did.
        Damage{"TheFourthStreetRunsIntoTheSecond",
               [](const FileSet& files, const StreetsTown& town) {
                   SetNext(files.HouseFile, kHouseShape, LastHouse(town, 3), town.firstHouse[1]);
               },
               [](const FileSet& files, const StreetsTown& town) { return MetTwice(files.HouseFile, town.firstHouse[1]); }},
        Damage{"AHouseOfTheSecondStreetLinksToTheHeader",
               [](const FileSet& files, const StreetsTown& town) {
                   SetNext(files.HouseFile, kHouseShape, town.firstHouse[1] + 4, 0);
               },
               [](const FileSet& files, const StreetsTown&) {
                   return "Файл \"" + files.HouseFile.Path() +
                          "\" повреждён: запись 0 служебная, а цепочка ссылается на неё.";
               }},
        Damage{"AHouseOfTheSecondStreetLinksPastTheEnd",
               [](const FileSet& files, const StreetsTown& town) {
                   SetNext(files.HouseFile, kHouseShape, town.firstHouse[1] + 4, 1'000'000);
               },
               [](const FileSet&, const StreetsTown&) { return std::string(IoError(IoError::ReadBeyondEnd).what()); }},
        Damage{"TheStreetChainLoops",
               [](const FileSet& files, const StreetsTown& town) {
                   SetNext(files.StreetFile, kBranchShape, town.streets[3], town.streets[1]);
               },
               [](const FileSet& files, const StreetsTown& town) { return MetTwice(files.StreetFile, town.streets[1]); }}),
    [](const auto& testParam) { return std::string(testParam.param.label); });

// Twenty sound streets, more than the walk keeps in flight at once, of different lengths and
// with other houses between theirs: each street's houses are released in their own chain's
// order, street after street, as one walk after the other releases them.
TEST(StreetsWalkedSideBySide, EachStreetsHousesAreReleasedInChainOrderStreetAfterStreet)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot district = AddNamedEntry(files, Level::District, NoLink, W("Большой"));
    const Slot office = AddNamedEntry(files, Level::Office, district, W("Жэк 1"));
    std::vector<Slot> streets;
    std::vector<Slot> firstHouses;
    for (int i = 0; i < 20; ++i) {
        const std::string name = W("Улица ") + (i < 10 ? "0" : "") + std::to_string(i);
        streets.push_back(AddNamedEntry(files, Level::Street, office, name));
        firstHouses.push_back(AppendHouses(files, streets.back(), 5 + i, 1 + i % 3));
    }
    const auto freeBefore = FreeChain(files.HouseFile, kHouseShape);
    ASSERT_TRUE(freeBefore.has_value());

    const Selected path[] = {{W("Большой"), 0}};
    DeleteEntry(files, Level::District, path);

    // The free chain starts with the last slot released: the last street's last house, and so
    // back to the first street's first house, then what was free before.
    std::vector<Slot> released;
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 5 + i; ++k) {
            released.push_back(firstHouses[static_cast<std::size_t>(i)] + k * (1 + i % 3));
        }
    }
    std::vector<Slot> expected(released.rbegin(), released.rend());
    expected.insert(expected.end(), freeBefore->begin(), freeBefore->end());
    EXPECT_EQ(FreeChain(files.HouseFile, kHouseShape), expected);
}

} // namespace
