#include "store/chain.h"
#include "store/hierarchy_walk.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

namespace {

// Writes down every call of a walk as a line: "+district А" (with " *" when children follow),
// "-district", "house 3".
class Trace : public HierarchyVisitor {
public:
    void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren) override
    {
        lines.push_back(std::string("+") + InfoOf(level).singular + " " + record.Name() + (hasChildren ? " *" : ""));
    }
    void LeaveBranch(Level level) override { lines.push_back(std::string("-") + InfoOf(level).singular); }
    void House(const THouseRecord& record) override { lines.push_back("house " + record.Key()); }

    std::vector<std::string> lines;
};

class HierarchyWalkTest : public ::testing::Test {
protected:
    HierarchyWalkTest()
    {
        MakeSmallTown(files, dir);
        OpenLevelFiles(files);
    }

    std::vector<std::string> Houses(std::vector<Selected> scope, std::array<std::string, kLevelCount> keys,
                                    TextMatch match = TextMatch::Whole)
    {
        Trace trace;
        WalkHouses(files, scope, HouseCriteria{keys, match}, trace);
        return trace.lines;
    }

    std::vector<std::string> Children(std::vector<Selected> selected)
    {
        Trace trace;
        WalkChildren(files, selected, trace);
        return trace.lines;
    }

    TempDir dir;
    FileSet files;
};

using Lines = std::vector<std::string>;

TEST_F(HierarchyWalkTest, WalksEveryEntryInChainOrderWithoutCriteria)
{
    EXPECT_EQ(Houses({}, {}), (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 1",
                                     "house 3", "-street", "-office", "-district", W("+district Б"), "-district"}));
}

TEST_F(HierarchyWalkTest, CriteriaTurnAwayEntriesWithOtherKeys)
{
    struct Case {
        std::array<std::string, kLevelCount> keys;
        Lines lines;
    };
    const Case cases[] = {
        {{"", "", "", "3"},
         {W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 3", "-street", "-office", "-district",
          W("+district Б"), "-district"}},
        {{W("Б"), "", "", ""}, {W("+district Б"), "-district"}},
        {{"", W("Жэк 2"), "", ""}, {W("+district А *"), "-district", W("+district Б"), "-district"}},
        // Keys are whole and exact: a prefix or another letter case meets nothing.
        {{"", "", W("Лес"), ""}, {W("+district А *"), W("+office Жэк 1 *"), "-office", "-district", W("+district Б"),
                                  "-district"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Houses({}, test.keys), test.lines);
    }
}

TEST_F(HierarchyWalkTest, PartsOfWordsMeetEveryLevelsKeysWhateverTheirCase)
{
    EXPECT_EQ(Houses({}, {"", W("жэк"), W("ЛЕС"), ""}, TextMatch::PartOfWord),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 1", "house 3", "-street",
                     "-office", "-district", W("+district Б"), "-district"}));
    EXPECT_EQ(Houses({}, {W("а"), "", W("ная"), "3"}, TextMatch::PartOfWord),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 3", "-street", "-office",
                     "-district"}));
    EXPECT_EQ(Houses({}, {"", "", W("лесная улица"), ""}, TextMatch::PartOfWord),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), "-office", "-district", W("+district Б"), "-district"}));
}

TEST_F(HierarchyWalkTest, ScopeStartsAtTheSelectedEntries)
{
    EXPECT_EQ(Houses({{W("А"), 0}, {W("Жэк 1"), 0}}, {}),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 1", "house 3", "-street",
                     "-office", "-district"}));
    EXPECT_EQ(Houses({{W("Б"), 1}}, {}), (Lines{W("+district Б"), "-district"}));
    // A scope entry its criterion turns away leaves nothing.
    EXPECT_EQ(Houses({{W("А"), 0}}, {W("Б"), "", "", ""}), Lines{});
}

TEST_F(HierarchyWalkTest, ChildrenOfASelectionAreOneLevelDeep)
{
    EXPECT_EQ(Children({}), (Lines{W("+district А *"), "-district", W("+district Б"), "-district"}));
    EXPECT_EQ(Children({{W("А"), 0}}), (Lines{W("+office Жэк 1 *"), "-office"}));
    EXPECT_EQ(Children({{W("А"), 0}, {W("Жэк 1"), 0}, {W("Лесная"), 0}}), (Lines{"house 1", "house 3"}));
    EXPECT_EQ(Children({{W("Б"), 1}}), Lines{});
    EXPECT_THROW(Children({{W("Б"), 0}}), SelectionMismatch);
}

TEST_F(HierarchyWalkTest, ALoopInAChainStopsTheWalkWithTheFileNamed)
{
    files.HouseFile.Close();
    // House "3" (slot 2) links back to house "1" (slot 1).
    std::vector<std::uint8_t> bytes = ReadBytes(files.HouseFile.Path());
    const std::size_t next = 2 * THouseRecord::kSize + THouseRecord::kNextOffset;
    bytes[next] = 1;
    bytes[next + 1] = bytes[next + 2] = bytes[next + 3] = 0;
    WriteBytes(files.HouseFile.Path(), bytes);
    files.HouseFile.Open(THouseRecord::kSize);
    Trace trace;
    try {
        WalkHouses(files, {}, HouseCriteria{}, trace);
        FAIL() << "the walk went round the loop";
    } catch (const DamagedFileError& error) {
        EXPECT_NE(std::string(error.what()).find("town.kvr"), std::string::npos) << error.what();
    }
    EXPECT_LE(std::count(trace.lines.begin(), trace.lines.end(), "house 1"), 1);
}

} // namespace
