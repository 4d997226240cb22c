/*
 * Checks what a walk through districts, offices, streets and houses reports, and that remembered
 * house numbers do not alter the report. Trace turns the visitor's calls into lines, so a walk is
 * compared as a list of texts. The first tests walk a small town; the later ones use a larger one
 * and compare a walk given a HouseNumbers with one given nullptr. Such a memory holds for one
 * database stamp: a full walk fills it, a command changes the files, and Follow or Restamp then
 * carries it to the new stamp, or the next full walk records it anew.
 */
#include "store/chain.h"
#include "store/database_change.h"
#include "store/database_stamp.h"
#include "store/entry_commands.h"
#include "store/hierarchy_walk.h"
#include "store/io_error.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes down every call of a walk as a line: "+district А" (with " *" when children follow),
// "-district", "house 3".
class Trace : public HierarchyVisitor {
public:
    void EnterBranch(Level level, const TBranchRecord& record, bool hasChildren) override
    {
        // The star tells that the record has children, not that one of them passes the criteria: a
        // district with offices is "+district А *" even when the walk then reports none of them.
        lines.push_back(std::string("+") + InfoOf(level).singular + " " + record.Name() + (hasChildren ? " *" : ""));
    }
    void LeaveBranch(Level level) override { lines.push_back(std::string("-") + InfoOf(level).singular); }
    void House(const THouseRecord& record) override { lines.push_back("house " + record.Key()); }

    std::vector<std::string> lines;
};

// The small town has district А with office Жэк 1, its street Лесная and houses 1 and 3, and a
// district Б with nothing under it.
class HierarchyWalkTest : public ::testing::Test {
protected:
    HierarchyWalkTest()
    {
        MakeSmallTown(files, dir);
        OpenLevelFiles(files);
    }

    // An empty scope means the whole database, and an empty key sets no criterion for its level.
    // The keys stand in the order district, office, street, house.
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

    // Declared before files, so it is destroyed after them and the folder outlives the set that
    // works in it.
    TempDir dir;
    FileSet files;
};

using Lines = std::vector<std::string>;

TEST_F(HierarchyWalkTest, WalksEveryEntryInChainOrderWithoutCriteria)
{
    // Б has no children but is still entered and left, so every "+" line has its "-" line.
    EXPECT_EQ(Houses({}, {}), (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 1",
                                     "house 3", "-street", "-office", "-district", W("+district Б"), "-district"}));
}

// An entry that is turned away leaves no line at all, neither its own nor those of its children.
// One that passes is reported even if nothing below it does: with office "Жэк 2" asked for, А is
// entered and left with no office between.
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
    // The district has no criterion here, so Б is listed too, although no office or street under
    // it could match.
    EXPECT_EQ(Houses({}, {"", W("жэк"), W("ЛЕС"), ""}, TextMatch::PartOfWord),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 1", "house 3", "-street",
                     "-office", "-district", W("+district Б"), "-district"}));
    // "а" meets А in spite of its case and turns Б away; "ная" is found at the end of Лесная, so a
    // part need not stand at the start of the word.
    EXPECT_EQ(Houses({}, {W("а"), "", W("ная"), "3"}, TextMatch::PartOfWord),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), W("+street Лесная *"), "house 3", "-street", "-office",
                     "-district"}));
    // The criterion must lie within the key, not the key within the criterion: "лесная улица" is
    // longer than "Лесная" and meets no street, while the office above is still reported.
    EXPECT_EQ(Houses({}, {"", "", W("лесная улица"), ""}, TextMatch::PartOfWord),
              (Lines{W("+district А *"), W("+office Жэк 1 *"), "-office", "-district", W("+district Б"), "-district"}));
}

// A scope is a path from the district down, each step being a key and its place among its
// siblings. The entries of the path are reported as well, while siblings beside it, such as Б
// here, are left out.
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
    // Three steps end at a street, so the children are houses, which have no enter and leave
    // lines.
    EXPECT_EQ(Children({{W("А"), 0}, {W("Жэк 1"), 0}, {W("Лесная"), 0}}), (Lines{"house 1", "house 3"}));
    EXPECT_EQ(Children({{W("Б"), 1}}), Lines{});
    // Key and place must agree: place 0 among the districts is А, so Б with 0 is refused rather
    // than looked up by its name.
    EXPECT_THROW(Children({{W("Б"), 0}}), SelectionMismatch);
}

TEST_F(HierarchyWalkTest, ALoopInAChainStopsTheWalkWithTheFileNamed)
{
    // Closed before the bytes are rewritten underneath it, and opened again afterwards so that the
    // walk reads the damaged file.
    files.HouseFile.Close();
    // House "3" (slot 2) links back to house "1" (slot 1).
    std::vector<std::uint8_t> bytes = ReadBytes(files.HouseFile.Path());
    // Slot n begins at n times the record size, so house "3" in slot 2 begins at 2 * kSize, and
    // its link lies kNextOffset further on.
    const std::size_t next = 2 * THouseRecord::kSize + THouseRecord::kNextOffset;
    // The link is four bytes with the lowest first, so 1, 0, 0, 0 means slot 1 and the chain runs
    // 1, 3, 1 and so on.
    bytes[next] = 1;
    bytes[next + 1] = bytes[next + 2] = bytes[next + 3] = 0;
    WriteBytes(files.HouseFile.Path(), bytes);
    files.HouseFile.Open(THouseRecord::kSize);
    // Declared outside the try block so that the lines gathered before the exception can still be
    // looked at.
    Trace trace;
    try {
        WalkHouses(files, {}, HouseCriteria{}, trace);
        FAIL() << "the walk went round the loop";
    } catch (const DamagedFileError& error) {
        EXPECT_NE(std::string(error.what()).find("town.kvr"), std::string::npos) << error.what();
    }
    // The loop has to be noticed before house "1" is handed to the visitor a second time.
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "house 1"), 1);
}

// A town with streets enough for the remembered houses to matter: empty streets, a street of
// several houses in one office, another office's streets in another district.
class RememberedHousesTest : public HierarchyWalkTest {
protected:
    RememberedHousesTest()
    {
        const Slot b = 2;
        const Slot office1 = 1;
        sadovaya = AddRecordUnder(files, Level::Street, office1, MakeBranch(W("Садовая")));
        // The numbers are added out of order, but the chain keeps them ordered as text: 12, 120,
        // 2, 7. The places used by the commands below, such as 1 for "120", rest on that.
        for (const char* number : {"12", "2", "120", "7"}) {
            sadovayaHouses.push_back(AddRecordUnder(files, Level::House, sadovaya, MakeHouse(number)));
        }
        AddRecordUnder(files, Level::Street, office1, MakeBranch(W("Пустая")));
        const Slot office2 = AddRecordUnder(files, Level::Office, b, MakeBranch(W("Жэк 2")));
        newStreet = AddRecordUnder(files, Level::Street, office2, MakeBranch(W("Новая")));
        // "112" holds "12" without being equal to it, so a search for "12" gives different houses
        // for whole keys and for parts of words.
        AddRecordUnder(files, Level::House, newStreet, MakeHouse("112"));
        SyncFiles(files);
        OpenLevelFiles(files);
    }

    // With kept null the walk reads only the files and gives the answer to compare against;
    // otherwise it may take the numbers from kept or record them there.
    Lines Walked(const std::vector<Selected>& scope, const std::array<std::string, kLevelCount>& keys,
                 TextMatch match, HouseNumbers* kept)
    {
        Trace trace;
        WalkHouses(files, scope, HouseCriteria{keys, match}, trace, kept);
        return trace.lines;
    }

    // Remembers every house, as a search of house numbers alone does.
    void RememberAll()
    {
        Walked({}, {}, TextMatch::Whole, &remembered);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(remembered.Holds(StampOf(files)));
    }

    Slot sadovaya = NoLink;
    // The slots in the order the houses were added, 12, 2, 120, 7, which is not the order of the
    // chain.
    std::vector<Slot> sadovayaHouses;
    Slot newStreet = NoLink;
    HouseNumbers remembered;
};

struct WalkCase {
    const char* what;
    std::vector<Selected> scope;
    std::array<std::string, kLevelCount> keys;
    TextMatch match;
    // Whether a walk of it meets every street, and so remembers.
    bool remembers;
};

// A house number alone is compared inside each street, so every street is still met and the memory
// becomes complete. A scope, or a key for an office or street, passes over streets, and a memory
// with streets left out must not count as holding the database.
const WalkCase kWalkCases[] = {
    {"every house", {}, {}, TextMatch::Whole, true},
    {"house \"12\"", {}, {"", "", "", "12"}, TextMatch::Whole, true},
    {"houses holding \"12\"", {}, {"", "", "", "12"}, TextMatch::PartOfWord, true},
    {"no such house", {}, {"", "", "", "99"}, TextMatch::Whole, true},
    {"an office's houses holding \"2\"", {}, {"", W("жэк 1"), "", "2"}, TextMatch::PartOfWord, false},
    {"a street's houses", {}, {"", "", W("Садовая"), ""}, TextMatch::Whole, false},
    {"a district's houses", {{W("Б"), 1}}, {}, TextMatch::Whole, false},
};

TEST_F(RememberedHousesTest, WalksGiveTheSameWhetherTheyRememberOrTakeTheRemembered)
{
    for (const WalkCase& test : kWalkCases) {
        const Lines plain = Walked(test.scope, test.keys, test.match, nullptr);
        // Made anew for each case, so that whether it holds the stamp afterwards depends on this
        // one walk.
        HouseNumbers fresh;
        EXPECT_EQ(Walked(test.scope, test.keys, test.match, &fresh), plain) << test.what << ", remembering";
        EXPECT_EQ(fresh.Holds(StampOf(files)), test.remembers) << test.what;
        // Fills the memory by a walk without criteria; the narrower walk that follows must then
        // pick its own houses out of the full set.
        RememberAll();
        EXPECT_EQ(Walked(test.scope, test.keys, test.match, &remembered), plain) << test.what << ", remembered";
        EXPECT_TRUE(remembered.Holds(StampOf(files))) << test.what << ": taking them keeps them";
    }
}

TEST_F(RememberedHousesTest, AWalkThatIsNotToRecordTakesWhatIsHeldAndRecordsNothingElse)
{
    const std::array<std::string, kLevelCount> twelve = {"", "", "", "12"};
    const Lines plain = Walked({}, twelve, TextMatch::PartOfWord, nullptr);
    Trace trace;
    // The last argument forbids recording. The memory is still empty, and this walk meets every
    // street, so by default it would have filled it.
    WalkHouses(files, {}, HouseCriteria{twelve, TextMatch::PartOfWord}, trace, &remembered, false);
    EXPECT_EQ(trace.lines, plain);
    EXPECT_FALSE(remembered.Holds(StampOf(files)));

    RememberAll();
    Trace taken;
    WalkHouses(files, {}, HouseCriteria{twelve, TextMatch::PartOfWord}, taken, &remembered, false);
    EXPECT_EQ(taken.lines, plain);
    EXPECT_TRUE(remembered.Holds(StampOf(files)));
}

TEST_F(RememberedHousesTest, AChangedDatabaseIsWalkedAgainAndRememberedAnew)
{
    RememberAll();
    // The house is added without telling the memory through Follow, so the memory keeps its old
    // stamp and no longer matches the files.
    AddRecordUnder(files, Level::House, newStreet, MakeHouse("212"));
    SyncFiles(files);
    OpenLevelFiles(files);
    const std::array<std::string, kLevelCount> twelve = {"", "", "", "12"};
    const Lines plain = Walked({}, twelve, TextMatch::PartOfWord, nullptr);
    // Makes sure the new house is in the expected lines; otherwise an outdated memory could give
    // an equal answer.
    ASSERT_NE(std::find(plain.begin(), plain.end(), "house 212"), plain.end());
    EXPECT_FALSE(remembered.Holds(StampOf(files)));
    // This walk finds the memory out of date and records it again; the same walk two lines below
    // is answered from it.
    EXPECT_EQ(Walked({}, twelve, TextMatch::PartOfWord, &remembered), plain);
    EXPECT_TRUE(remembered.Holds(StampOf(files)));
    EXPECT_EQ(Walked({}, twelve, TextMatch::PartOfWord, &remembered), plain);
}

TEST_F(RememberedHousesTest, StreetsRememberedOtherwiseThanTheFilesHoldThemAreWalkedAndRememberedAnew)
{
    // What a walk would take for the database as it stands, but with a street's chain that
    // starts elsewhere: as if another program had changed the files within one tick of the clock.
    HouseNumbers wrong;
    NumberList numbers;
    numbers.Add("999");
    // Says that the street's chain starts at slot 1 and has one house, numbered "999". Slot 1 is
    // house "1" of Лесная, so the start differs from the one in the street's record.
    wrong.Add(newStreet, 1, std::vector<Slot>{1}, numbers);
    // Gives the memory the current stamp, so the stamp cannot show that it is wrong; only the
    // start of the street's chain can.
    wrong.Complete(StampOf(files));
    const Lines plain = Walked({}, {}, TextMatch::Whole, nullptr);
    EXPECT_EQ(Walked({}, {}, TextMatch::Whole, &wrong), plain);
    EXPECT_EQ(Walked({}, {"", "", "", "112"}, TextMatch::Whole, &wrong),
              Walked({}, {"", "", "", "112"}, TextMatch::Whole, nullptr))
        << "the street is remembered as its chain is now";
    EXPECT_TRUE(wrong.Holds(StampOf(files)));
}

TEST_F(RememberedHousesTest, AWalkStoppedByDamageRemembersNothingAndStopsAsAPlainWalk)
{
    RememberAll();
    files.HouseFile.Close();
    // House "2" on Садовая links past the end of the file.
    std::vector<std::uint8_t> bytes = ReadBytes(files.HouseFile.Path());
    Slot two = NoLink;
    // The bound admits only slots whose whole record lies within the file, so the bytes looked at
    // are there.
    for (Slot slot = 1; static_cast<std::size_t>(slot + 1) * THouseRecord::kSize <= bytes.size(); ++slot) {
        // The key is matched as its length, 1, followed by its text; checking the length keeps a
        // longer number that begins with 2 from being taken for it.
        if (bytes[static_cast<std::size_t>(slot) * THouseRecord::kSize + 1] == '2' &&
            bytes[static_cast<std::size_t>(slot) * THouseRecord::kSize] == 1) {
            two = slot;
        }
    }
    ASSERT_NE(two, NoLink);
    const std::size_t next = static_cast<std::size_t>(two) * THouseRecord::kSize + THouseRecord::kNextOffset;
    // With the lowest byte at 0x70 the link points to slot 112 or beyond, while the file has only
    // seven houses.
    bytes[next] = 0x70;
    WriteBytes(files.HouseFile.Path(), bytes);
    files.HouseFile.Open(THouseRecord::kSize);
    // Returns the lines reported up to the stop together with the error, so that two walks are
    // equal only if they stop at the same place for the same reason.
    const auto outcome = [this](HouseNumbers* kept) {
        Trace trace;
        std::string error;
        try {
            WalkHouses(files, {}, HouseCriteria{}, trace, kept);
        } catch (const IoError& io) {
            error = "file error " + std::to_string(io.code());
        }
        return std::make_pair(trace.lines, error);
    };
    const auto plain = outcome(nullptr);
    // Without this check two walks that both missed the damage would also compare equal.
    ASSERT_EQ(plain.second, "file error " + std::to_string(IoError::ReadBeyondEnd));
    EXPECT_EQ(outcome(&remembered), plain);
    // The memory that was full before the damage must not hold the stamp after a walk that did not
    // reach the end.
    EXPECT_FALSE(remembered.Holds(StampOf(files)));
}

// The commands of a clerk's day, each on a street of the town above.
struct FollowedCommand {
    const char* name;
    std::function<void(FileSet&)> run;
    // What the database went through before the houses were remembered, if anything.
    std::function<void(FileSet&)> earlier = {};
};

// Functions, not constants: the texts' conversion is not ready while constants are made.
std::vector<Selected> Sadovaya() { return {{W("А"), 0}, {W("Жэк 1"), 0}, {W("Садовая"), 2}}; }
// Жэк 2 has place 1 because it comes after Жэк 1 in the same district.
std::vector<Selected> Novaya() { return {{W("А"), 0}, {W("Жэк 2"), 1}, {W("Новая"), 0}}; }

// The street's path is taken by value, so adding the house as the last step changes only the copy.
std::vector<Selected> HouseOf(std::vector<Selected> street, const std::string& number, int index)
{
    street.push_back({number, index});
    return street;
}

// The fields the entry commands take for a house: the number first, the other four left blank.
std::vector<std::string> House(const std::string& number) { return {number, "", "", "", ""}; }

// The chain 12, 120, 2, 7 decides the cases: "2" made "21" stays third, while "12" made "9" moves
// from the head to the end. "1" goes before "112" in Новая and so changes the link in the street's
// record, whereas "125" falls between "120" and "2". The texts are converted inside the lambdas,
// which run with the test.
const FollowedCommand kFollowedCommands[] = {
    {"HouseAddedAtAChainsHead", [](FileSet& f) { AddEntry(f, Level::House, Novaya(), House("1")); }},
    {"HouseAddedInAChain", [](FileSet& f) { AddEntry(f, Level::House, Sadovaya(), House("125")); }},
    {"HouseDeleted", [](FileSet& f) { DeleteEntry(f, Level::House, HouseOf(Sadovaya(), "120", 1)); }},
    {"OnlyHouseDeleted", [](FileSet& f) { DeleteEntry(f, Level::House, HouseOf(Novaya(), "112", 0)); }},
    {"HouseRenumberedInItsPlace",
     [](FileSet& f) { ReplaceEntry(f, Level::House, HouseOf(Sadovaya(), "2", 2), House("21")); }},
    {"HouseRenumberedToAnotherPlace",
     [](FileSet& f) { ReplaceEntry(f, Level::House, HouseOf(Sadovaya(), "12", 0), House("9")); }},
    {"StreetDeletedWithItsHouses", [](FileSet& f) { DeleteEntry(f, Level::Street, Sadovaya()); }},
    {"DistrictDeletedWithItsHouses",
     [](FileSet& f) { DeleteEntry(f, Level::District, std::vector<Selected>{{W("А"), 0}}); }},
    {"StreetRenamed", [](FileSet& f) { ReplaceEntry(f, Level::Street, Novaya(), {W("Абрикосовая"), ""}); }},
    {"AddTakenBack",
     [](FileSet& f) { ASSERT_TRUE(ApplyAsChange(f, f.LastChange.Reversed(), f.LastChange.sequence)); },
     [](FileSet& f) { AddEntry(f, Level::House, Sadovaya(), House("12")); }},
};

void PrintTo(const FollowedCommand& command, std::ostream* out) { *out << command.name; }

// WithParamInterface adds only the parameter, as the fixture already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class FollowedCommandTest : public RememberedHousesTest, public ::testing::WithParamInterface<FollowedCommand> {};

TEST_P(FollowedCommandTest, TheRememberedHousesGiveWhatTheFilesHoldAfterIt)
{
    // An empty std::function is false, so cases without a history skip this. It has to run before
    // the houses are remembered, or it would count as a change that was never followed.
    if (GetParam().earlier) {
        GetParam().earlier(files);
        OpenLevelFiles(files);
    }
    RememberAll();
    // Taken before the command, because Follow needs the stamp the memory was made for as well as
    // the one after the change.
    const DatabaseStamp before = StampOf(files);
    GetParam().run(files);
    OpenLevelFiles(files);
    remembered.Follow(before, files.LastChange, StampOf(files));
    ASSERT_TRUE(remembered.Holds(StampOf(files)));
    // The empty number lists every house, "12" is held by several, and "21" is the number one of
    // the commands creates.
    for (const std::string& number : {std::string(), std::string("12"), std::string("21")}) {
        const std::array<std::string, kLevelCount> keys = {"", "", "", number};
        EXPECT_EQ(Walked({}, keys, TextMatch::PartOfWord, &remembered), Walked({}, keys, TextMatch::PartOfWord, nullptr))
            << "houses holding \"" << number << "\"";
    }
    EXPECT_TRUE(remembered.Holds(StampOf(files)));
}

INSTANTIATE_TEST_SUITE_P(ClerksCommands, FollowedCommandTest, ::testing::ValuesIn(kFollowedCommands),
                         [](const ::testing::TestParamInfo<FollowedCommand>& test) { return std::string(test.param.name); });

TEST_F(RememberedHousesTest, ACommandKeepsTheStreetsItDidNotWrite)
{
    RememberAll();
    // Садовая's houses remembered under the number "999", which none of them carries: a walk
    // that takes them from memory finds them by it, one that walks their chain does not.
    NumberList numbers;
    // Adds one number for each house, since the list is matched to the slots by position.
    for (std::size_t house = 0; house < sadovayaHouses.size(); ++house) {
        numbers.Add("999");
    }
    // The start of the chain is read from the street's record, so it agrees with the files and the
    // walk accepts the made-up numbers.
    remembered.Add(sadovaya, ReadRecordAt<TBranchRecord>(files.StreetFile, sadovaya).Child(), sadovayaHouses, numbers);
    const auto houses = [](const Lines& lines) {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("house"); });
    };
    // All four houses are found under a number none of them has in the file, which proves that the
    // memory was used.
    ASSERT_EQ(houses(Walked({}, {"", "", "", "999"}, TextMatch::Whole, &remembered)), 4);

    const DatabaseStamp before = StampOf(files);
    AddEntry(files, Level::House, Novaya(), House("999"));
    OpenLevelFiles(files);
    remembered.Follow(before, files.LastChange, StampOf(files));
    const Lines after = Walked({}, {"", "", "", "999"}, TextMatch::Whole, &remembered);
    // Садовая's houses are reported with the numbers in their records, such as "house 12", so only
    // the new house gives this line.
    EXPECT_EQ(std::count(after.begin(), after.end(), "house 999"), 1) << "Новая walked again";
    // Four houses of Садовая still found by the made-up number, and the one just added: 4 + 1 = 5.
    // Had Садовая been walked again, only one would be left.
    EXPECT_EQ(houses(after), 5) << "Садовая taken from memory";
}

TEST_F(RememberedHousesTest, AChangeThatDoesNotComeRightAfterTheRememberedOneIsNotFollowed)
{
    RememberAll();
    const DatabaseStamp before = StampOf(files);
    AddEntry(files, Level::House, Novaya(), House("12"));
    AddEntry(files, Level::House, Sadovaya(), House("312"));
    OpenLevelFiles(files);
    // LastChange describes only the second command, while the stamp is from before the first, so
    // the memory cannot be carried over without losing the house added to Новая.
    remembered.Follow(before, files.LastChange, StampOf(files));
    EXPECT_FALSE(remembered.Holds(StampOf(files))) << "a command between them is not known";
    const std::array<std::string, kLevelCount> twelve = {"", "", "", "12"};
    EXPECT_EQ(Walked({}, twelve, TextMatch::PartOfWord, &remembered), Walked({}, twelve, TextMatch::PartOfWord, nullptr));
}

TEST_F(RememberedHousesTest, AnEmptiedJournalKeepsThemUnlessACommandCameBetween)
{
    // Gives the journal a command to be emptied of before the first round.
    AddEntry(files, Level::House, Novaya(), House("12"));
    OpenLevelFiles(files);
    for (const bool commandBetween : {false, true}) {
        // Each round starts from a memory that matches the files, as the round before has changed
        // their stamp.
        RememberAll();
        const DatabaseStamp before = StampOf(files);
        if (commandBetween) {
            AddEntry(files, Level::House, Sadovaya(), House("412"));
        }
        ASSERT_TRUE(CheckpointDatabase(files));
        OpenLevelFiles(files);
        // Moves the memory to the new stamp without a change to apply, which is right only if the
        // files hold the same houses as at the old one. In the second round house "412" came
        // between, so it must be refused.
        remembered.Restamp(before, StampOf(files));
        EXPECT_EQ(remembered.Holds(StampOf(files)), !commandBetween) << commandBetween;
        const std::array<std::string, kLevelCount> twelve = {"", "", "", "12"};
        // Holds in both rounds: the memory is either still good or set aside, and the walk then
        // reads the files.
        EXPECT_EQ(Walked({}, twelve, TextMatch::PartOfWord, &remembered), Walked({}, twelve, TextMatch::PartOfWord, nullptr))
            << commandBetween;
    }
}

TEST_F(RememberedHousesTest, ManyCommandsOnOneStreetLeaveWhatTheFilesHold)
{
    // Each command has the street recorded anew; what its old records held is let go of on
    // the way.
    RememberAll();
    for (int round = 0; round < 12; ++round) {
        const DatabaseStamp before = StampOf(files);
        const std::string number = std::to_string(round) + "12";
        // Every third round deletes what the round before added: rounds 0 and 1 add "012" and
        // "112", round 2 deletes "112", round 3 adds "312". Twelve rounds make eight additions and
        // four deletions.
        if (round % 3 == 2) {
            const std::string gone = std::to_string(round - 1) + "12";
            const std::vector<std::string> keys =
                HouseKeys(files.HouseFile, ReadRecordAt<TBranchRecord>(files.StreetFile, sadovaya).Child());
            // A selection needs the place as well as the number, and the place shifts as houses
            // come and go, so it is looked up in the chain as it is now.
            const auto at = static_cast<int>(std::find(keys.begin(), keys.end(), gone) - keys.begin());
            DeleteEntry(files, Level::House, HouseOf(Sadovaya(), gone, at));
        } else {
            AddEntry(files, Level::House, Sadovaya(), House(number));
        }
        OpenLevelFiles(files);
        // Called after every command, because a change is followed only from the stamp right
        // before it.
        remembered.Follow(before, files.LastChange, StampOf(files));
        ASSERT_TRUE(remembered.Holds(StampOf(files))) << round;
        const std::array<std::string, kLevelCount> twelve = {"", "", "", "12"};
        ASSERT_EQ(Walked({}, twelve, TextMatch::PartOfWord, &remembered), Walked({}, twelve, TextMatch::PartOfWord, nullptr))
            << round;
    }
}

} // namespace
