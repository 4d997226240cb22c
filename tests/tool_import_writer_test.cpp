/*
 * Compares WriteTown, which writes a whole town into new files in one go, with adding the same
 * entries one at a time: the files must match byte for byte, and the checker must find no problem
 * in them. The towns are built in memory to strain the ordering of equal, empty, prefixed and
 * descending keys. A second test holds the returned counts and the progress reports against a town
 * counted by hand.
 */
#include "tests/store_fixture.h"
#include "tests/tool_town_writer.h"
#include "tools/check.h"
#include "tools/database_files.h"
#include "tools/town_store.h"

#include <gtest/gtest.h>

#include <random>

namespace {

HouseEntry House(const std::string& number, const std::string& kind = "")
{
    return HouseEntry{{number, kind, "", "", ""}};
}

// Child is named at each call, since an omitted or braced list gives the compiler nothing to
// deduce it from.
template <class Child>
BranchEntry<Child> Branch(const std::string& name, const std::string& info, std::vector<Child> children = {})
{
    return BranchEntry<Child>{name, info, std::move(children)};
}

// Equal keys at every level, keys given out of order, prefixes ("1" before "10"), the empty
// key, bytes above 0x7F (Ё is 0xA8, А 0xC0), empty chains between full ones.
Town TrickyTown()
{
    using S = StreetEntry;
    using O = OfficeEntry;
    return Town{{
        Branch<O>(W("Центральный"), "second",
                  {Branch<S>(W("ЖЭК"), "", {Branch<HouseEntry>(W("Мира"), "1", {House("9"), House("10"), House("1"),
                                                                                  House("10", "b"), House("")}),
                                            Branch<HouseEntry>(W("Мира"), "2"), Branch<HouseEntry>("", "")}),
                   Branch<S>(W("ЖЭК"), "x"), Branch<S>(W("Ёж"), "", {Branch<HouseEntry>("z", "", {House("1")})})}),
        Branch<O>(W("Ёлкинский"), ""),
        Branch<O>(W("Центральный"), "first", {Branch<S>("", "", {Branch<HouseEntry>("", "", {House("2"), House("2", "k")})})}),
        Branch<O>("", ""),
        Branch<O>(W("Арбат"), "", {Branch<S>("b", ""), Branch<S>("a", ""), Branch<S>("b", "second")}),
    }};
}

// A town drawn from a handful of keys, so that most chains hold equal keys in some order.
Town RandomTown(unsigned seed)
{
    // The standard fixes the sequence of std::mt19937, and the plain remainders below add nothing
    // that depends on the library, so a seed gives the same town everywhere. The standard
    // distributions do not promise that.
    std::mt19937 random(seed);
    const std::vector<std::string> keys = {"", "a", "ab", "b", "\xA8", "\xC0", "\xC0\xC0", "1", "10"};
    const auto key = [&] { return keys[random() % keys.size()]; };
    const auto count = [&](unsigned most) { return static_cast<std::size_t>(random() % (most + 1)); };
    Town town;
    for (std::size_t d = count(12); d-- > 0;) {
        // The info holds the countdown index, so entries with equal keys still differ and a
        // swapped pair shows in the bytes.
        DistrictEntry district{key(), std::to_string(d), {}};
        for (std::size_t o = count(5); o-- > 0;) {
            OfficeEntry office{key(), std::to_string(o), {}};
            for (std::size_t s = count(5); s-- > 0;) {
                StreetEntry street{key(), std::to_string(s), {}};
                for (std::size_t h = count(6); h-- > 0;) {
                    street.children.push_back(House(key(), std::to_string(h)));
                }
                office.children.push_back(std::move(street));
            }
            district.children.push_back(std::move(office));
        }
        town.districts.push_back(std::move(district));
    }
    return town;
}

Town DescendingDistricts(int count)
{
    Town town;
    for (int i = count; i > 0; --i) {
        char name[16];
        // Zero padding makes text order follow number order: with 600 districts, 000600 comes
        // first and 000001 last, so each one sorts before all those given earlier.
        std::snprintf(name, sizeof name, "%06d", i);
        town.districts.push_back(DistrictEntry{name, "", {}});
    }
    return town;
}

struct TownCase {
    const char* name;
    Town town;
};

TEST(ToolImportWriter, WritesExactlyTheBytesThatAddingEachEntryGives)
{
    std::vector<TownCase> cases = {{"empty", Town{}}, {"tricky", TrickyTown()}, {"descending", DescendingDistricts(600)}};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        cases.push_back({"random", RandomTown(seed)});
    }
    for (const TownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case, so neither database meets files of the case before.
        TempDir dir;
        FileSet slow;
        slow.AssignNames(DeriveFileNames(dir.File("slow.db")));
        AddTownOneByOne(c.town, slow);
        FileSet fast;
        NameNewDatabase(dir.File("fast.db"), fast);
        WriteTown(c.town, fast);
        EXPECT_EQ(DatabaseBytes(dir.File("fast.db")), DatabaseBytes(dir.File("slow.db")));
        // Equal bytes alone would also pass if both ways made the same mistake.
        EXPECT_TRUE(CheckDatabase(dir.File("fast.db")).problems.empty());
    }
}

TEST(ToolImportWriter, CountsTheEntriesOfEachLevelAndReportsProgressToTheEnd)
{
    TempDir dir;
    FileSet files;
    NameNewDatabase(dir.File("town.db"), files);
    long lastDone = -1;
    long lastTotal = -1;
    const LevelCounts counts = WriteTown(TrickyTown(), files, [&](long done, long total) {
        lastDone = done;
        lastTotal = total;
    });
    // Counted from TrickyTown: 5 districts, 3 + 0 + 1 + 0 + 3 offices, 3 + 1 + 1 streets and 5 + 1
    // + 2 houses. That is 25 entries in all, which is also the total that progress must reach.
    EXPECT_EQ(counts, (LevelCounts{5, 7, 5, 8}));
    EXPECT_EQ(lastDone, 25);
    EXPECT_EQ(lastTotal, 25);
}

} // namespace
