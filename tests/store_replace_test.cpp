/*
 * Tests replacing one entry of a chain as a full commit, from reading the holder to writing it
 * back. One suite breaks the commit at successive writes on every level and looks at what is left
 * on the chain; another checks how the selected name and row decide between a replacement, no
 * change and an error; the last test runs into a looped chain. All of them take file images first,
 * to restore or compare. RunReplace closes the files only when it succeeds, so after a throw the
 * tests close them before reading again.
 */
#include "tests/delete_fixture.h"
#include "tests/store_fixture.h"

#include "store/chain.h"
#include "store/io_error.h"
#include "store/key_order.h"
#include "store/replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <tuple>

namespace {

// The commit as the window runs it: read the holder, replace, write the holder back with the
// head, close. The new key comes with the same text in every other field.
void RunReplace(FileSet& files, Level level, Slot parentSlot, const Selected& oldKey, const std::string& newKey)
{
    TBranchRecord holderRecord = HolderRecord(files, level, parentSlot);
    const HeadHolder holder = HolderOfChain(files, level, parentSlot);
    // The district chain hangs from its holder's Next, the other chains from their holder's Child.
    Slot head = level == Level::District ? holderRecord.Next() : holderRecord.Child();
    OpenAll(files);
    if (level == Level::House) {
        ReplaceInChain<THouseRecord>(files.HouseFile, head, oldKey, MakeHouse(newKey, W("новое")), holder);
    } else {
        ReplaceInChain<TBranchRecord>(FileOf(files, level), head, oldKey, MakeBranch(newKey, W("новое")), holder);
    }
    // The head goes back into the link it was read from. In HeadToTheEnd, for instance, the chain
    // has to start at Б afterwards.
    level == Level::District ? holderRecord.SetNext(head) : holderRecord.SetChild(head);
    WriteRecordAt(holder.file, holder.slot, holderRecord);
    CloseAll(files);
}

std::vector<std::string> Cp1251(const std::vector<std::string>& utf8)
{
    std::vector<std::string> texts;
    for (const std::string& text : utf8) {
        texts.push_back(W(text));
    }
    return texts;
}

// `row` counts from 0 in `keys`, and `after` is the chain once the new key has its sorted place.
// In MiddleFurtherOn row 1 is Б; as Д it belongs behind Г, which gives А, В, Г, Д.
struct MoveCase {
    const char* what;
    std::vector<std::string> keys; // added in this order, which is also chain order
    int row;
    std::string newKey;
    std::vector<std::string> after;
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MoveCase& move, std::ostream* out) { *out << move.what; }

const MoveCase kMoveCases[] = {
    {"HeadToTheEnd", {"А", "Б", "В", "Г"}, 0, "Я", {"Б", "В", "Г", "Я"}},
    {"LastToTheHead", {"А", "Б", "В", "Г"}, 3, "0", {"0", "А", "Б", "В"}},
    {"MiddleFurtherOn", {"А", "Б", "В", "Г"}, 1, "Д", {"А", "В", "Г", "Д"}},
    {"OnlyEntry", {"А"}, 0, "Я", {"Я"}},
};

std::string LevelName(Level level)
{
    // Indexed by IndexOf, so the order must follow the levels. The names become part of test
    // names, which allow no spaces.
    const char* names[] = {"District", "Office", "Street", "House"};
    return names[IndexOf(level)];
}

class ReplaceFailureTest : public ::testing::TestWithParam<std::tuple<Level, MoveCase>> {
protected:
    TempDir dir;
    // Declared before `files`, which is constructed on it.
    FaultFileSystem disk;
    FileSet files{disk};
};

} // namespace

// Disk full at each write of the commit in turn. Whatever write fails, every sibling of the
// replaced entry stays on its chain in order, and the links stay sound; only the entry itself
// may be lost, never the siblings behind a replaced head.
TEST_P(ReplaceFailureTest, AWriteFailingAtAnyPointLosesNoSibling)
{
    const auto& [level, move] = GetParam();
    CreateDatabase(files, dir);
    const Slot parent = MakeParentFor(files, level);
    for (const std::string& key : move.keys) {
        AddNamedEntry(files, level, parent, W(key));
    }
    const Selected oldKey{W(move.keys[static_cast<size_t>(move.row)]), move.row};
    std::vector<std::string> siblings = Cp1251(move.keys);
    siblings.erase(siblings.begin() + move.row);
    const FileImages images = TakeImages(files);

    bool done = false;
    // `writes` is how many writes succeed before the fault. The loop ends with the first count
    // that lets the whole commit through; the limit of 10 stops a commit that keeps failing.
    for (long writes = 0; !done; ++writes) {
        ASSERT_LT(writes, 10) << "the commit never finished";
        RestoreImages(files, images);
        try {
            // The fault lives only inside the try block, so it is gone before the files are closed
            // and checked.
            WriteFault fault(disk, writes);
            RunReplace(files, level, parent, oldKey, W(move.newKey));
            done = true;
        } catch (const IoError&) {
            CloseAll(files);
        }
        const std::vector<std::string> keys = ChainKeys(files, level, parent);
        if (done) {
            EXPECT_EQ(keys, Cp1251(move.after));
            continue;
        }
        SCOPED_TRACE("failing write " + std::to_string(writes));
        std::vector<std::string> left;
        // After a failure the chain may hold the old entry, the new one, both or neither, so both
        // names are filtered out. This works because no case has a sibling with either name.
        std::copy_if(keys.begin(), keys.end(), std::back_inserter(left),
                     [&oldKey, newKey = W(move.newKey)](const std::string& key) {
                         return key != oldKey.name && key != newKey;
                     });
        EXPECT_EQ(left, siblings);
        // Checks the unfiltered keys, so an old or new entry still on the chain must be in its
        // place too.
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(),
                                   [](const std::string& a, const std::string& b) { return CompareKeys(a, b) < 0; }));
        ExpectSoundLinks(files);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ReplaceFailureTest,
                         ::testing::Combine(::testing::Values(Level::District, Level::Office, Level::Street,
                                                              Level::House),
                                            ::testing::ValuesIn(kMoveCases)),
                         [](const auto& testParam) { return LevelName(std::get<0>(testParam.param)) + std::get<1>(testParam.param).what; });

namespace {

// NothingWritten means the call returns normally and the files keep their bytes; Mismatch means it
// throws and they keep them as well.
enum class Outcome { Replaced, NothingWritten, Mismatch };

struct SelectionCase {
    const char* what;
    std::vector<std::string> keys; // chain order, the later of equal names first
    std::string name;
    int row;
    Outcome outcome;
};

void PrintTo(const SelectionCase& selection, std::ostream* out) { *out << selection.what; }

// The row tells equal names apart. A name found nowhere is passed over quietly, but a name on the
// chain that is not at the given row is an error: Юг is at row 1, not 0.
const SelectionCase kSelectionCases[] = {
    {"SecondOfEqualNames", {"Мир", "Мир", "Юг"}, "Мир", 1, Outcome::Replaced},
    {"FirstOfEqualNames", {"Мир", "Мир", "Юг"}, "Мир", 0, Outcome::Replaced},
    {"NameNowhere", {"Мир", "Юг"}, "Ясный", 0, Outcome::NothingWritten},
    {"EmptyChain", {}, "Мир", 0, Outcome::NothingWritten},
    {"NameAtAnotherRow", {"Мир", "Юг"}, "Юг", 0, Outcome::Mismatch},
    {"RowPastTheEnd", {"Мир", "Юг"}, "Мир", 5, Outcome::Mismatch},
};

class ReplaceSelectionTest : public ::testing::TestWithParam<SelectionCase> {
protected:
    TempDir dir;
    FileSet files;
};

} // namespace

TEST_P(ReplaceSelectionTest, TheEntryAtTheSelectedRowIsReplacedOrNothingIsWritten)
{
    const SelectionCase& selection = GetParam();
    CreateDatabase(files, dir);
    const Slot parent = MakeParentFor(files, Level::Office);
    std::vector<Slot> slots;
    // An added entry goes ahead of its equals, so the keys are added from the last to the first.
    // Inserting each slot at the front keeps slots[row] in step with keys[row].
    for (auto key = selection.keys.rbegin(); key != selection.keys.rend(); ++key) {
        slots.insert(slots.begin(), AddNamedEntry(files, Level::Office, parent, W(*key)));
    }
    const FileImages before = TakeImages(files);

    const auto run = [&] { RunReplace(files, Level::Office, parent, {W(selection.name), selection.row}, W("Заря")); };
    switch (selection.outcome) {
    case Outcome::Replaced: {
        run();
        // Read by the slot the selected entry had, which shows that the right one of two equal
        // names was replaced, and in its own slot.
        const TBranchRecord replaced = ReadBranch(files.OfficeFile, slots[static_cast<size_t>(selection.row)]);
        EXPECT_EQ(replaced.Name(), W("Заря"));
        EXPECT_EQ(replaced.Info(), W("новое"));
        break;
    }
    case Outcome::NothingWritten:
        run();
        EXPECT_EQ(TakeImages(files), before);
        break;
    case Outcome::Mismatch:
        EXPECT_THROW(run(), SelectionMismatch);
        CloseAll(files);
        EXPECT_EQ(TakeImages(files), before);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& testParam) { return std::string(testParam.param.what); });

TEST(ReplaceInChainTest, ALoopedChainStopsWithAnErrorInsteadOfRunningOn)
{
    TempDir dir;
    FileSet files;
    CreateDatabase(files, dir);
    const Slot first = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("А")));
    AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Б")));
    const Slot last = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("В")));
    TBranchRecord looped = ReadBranch(files.DistrictFile, last);
    looped.SetNext(first);
    files.DistrictFile.Open(TBranchRecord::kSize);
    WriteRecordAt(files.DistrictFile, last, looped);
    files.DistrictFile.Close();
    const FileImages before = TakeImages(files);

    // Я sorts after every key on the chain, so the search cannot stop early and has to follow В
    // back to А.
    EXPECT_THROW(RunReplace(files, Level::District, NoLink, {W("Я"), 0}, W("Я")), DamagedFileError);
    CloseAll(files);
    EXPECT_EQ(TakeImages(files), before);
}
