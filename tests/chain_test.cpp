/*
 * Checks the linked chains that records of one level form inside a file of fixed-size slots: byte
 * order of keys, locating a place, inserting, walking, and finding the row a user selected. The
 * fixture builds a real database on a disk that can be told to fail, and tests then compare links,
 * raw bytes or error codes. Locate, insert, walk and find expect the record file to be opened by
 * the caller first, while the position search opens it itself. Results are largely read back
 * through separate file objects, because whether the file under test ends open or closed is part
 * of what is checked. The last part damages links to show that walks end with an error instead of
 * running on.
 */
#include "store/chain.h"
#include "store/selection.h"
#include "store/slots.h"
#include "tests/fault_file_system.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A database with districts added in the given order; `slots` holds their slots in that order.
class DistrictChain : public ::testing::Test {
protected:
    // `slots` follows the order of adding, not the order of the chain: after Build({"c", "a",
    // "b"}) the head "a" is slots[1]. An empty list creates the database with no district. The
    // file is closed afterwards, so tests open it before they locate or insert.
    void Build(const std::vector<std::string>& names)
    {
        CreateDatabase(files, dir);
        for (const std::string& name : names) {
            slots.push_back(AddRecordUnder(files, Level::District, NoLink, MakeBranch(name, "info")));
        }
    }

    RecordFile& File() { return files.DistrictFile; }
    // Read through a file of its own, so that the district file's state stays as the test left it.
    Slot Head()
    {
        RecordFile root;
        root.Name(File().Path());
        // The district chain has no parent record, so its head is kept as Next of the record in
        // the root slot.
        return ReadBranch(root, kRootSlot).Next();
    }
    std::vector<std::string> Keys()
    {
        RecordFile chain;
        chain.Name(File().Path());
        return BranchKeys(chain, Head());
    }

    // Writes a new record at a fresh slot without linking it; the file is left open.
    Slot WriteUnlinked(const std::string& name, Slot garbageNext = 77)
    {
        // The default Next of 77 lies past the end of these small files, so an insertion that
        // forgot to set the link would leave a value that the checks notice.
        const Slot slot = AllocateSlot(File(), kBranchShape);
        TBranchRecord record = MakeBranch(name, "new");
        record.SetNext(garbageNext);
        File().Open(TBranchRecord::kSize);
        WriteRecordAt(File(), slot, record);
        return slot;
    }

    // Rewrites one link without regard to the chain, which is how tests damage it. The file is
    // closed at the end, so a caller that goes on to locate or walk has to open it again.
    void SetNextOf(Slot slot, Slot next)
    {
        File().Open(TBranchRecord::kSize);
        TBranchRecord record = ReadRecordAt<TBranchRecord>(File(), slot);
        record.SetNext(next);
        WriteRecordAt(File(), slot, record);
        File().Close();
    }

    // Slot n starts at byte n * kSize, with slot 0 at the very start of the file. The slot must
    // already be written, since the range is taken without a check.
    Bytes RecordBytes(Slot slot)
    {
        const Bytes all = ReadBytes(File().Path());
        const auto begin = all.begin() + static_cast<std::ptrdiff_t>(slot) * TBranchRecord::kSize;
        return Bytes(begin, begin + TBranchRecord::kSize);
    }

    // Every slot of the file except `changed` holds the bytes it held in `before`.
    void ExpectOnlyChanged(const Bytes& before, std::initializer_list<Slot> changed)
    {
        const Bytes after = ReadBytes(File().Path());
        // An insertion may not grow the file, because its record was already written to a slot.
        // Equal sizes also keep the comparison below within `before`.
        ASSERT_EQ(after.size(), before.size());
        const auto records = static_cast<Slot>(after.size() / TBranchRecord::kSize);
        for (Slot slot = 0; slot < records; ++slot) {
            // Slots listed in `changed` are skipped, not required to differ; tests check their
            // contents separately.
            if (std::find(changed.begin(), changed.end(), slot) != changed.end()) {
                continue;
            }
            const auto from = static_cast<std::ptrdiff_t>(slot) * TBranchRecord::kSize;
            EXPECT_TRUE(std::equal(after.begin() + from, after.begin() + from + TBranchRecord::kSize,
                                   before.begin() + from))
                << "slot " << slot << " was written";
        }
    }

    TempDir dir;
    // Declared before `files`, which works through it: members are destroyed in reverse order, so
    // the disk outlives the file set.
    FaultFileSystem disk;
    FileSet files{disk};
    std::vector<Slot> slots;
};

struct OrderCase {
    const char* smaller;
    const char* larger;
};

// GoogleTest finds this by the argument's namespace, and a failed case then shows its two keys
// instead of the bytes of the pointers.
void PrintTo(const OrderCase& order, std::ostream* out) { *out << '"' << order.smaller << "\" < \"" << order.larger << '"'; }

class KeyOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(KeyOrder, SmallerComesFirstBothWays)
{
    const std::string smaller = W(GetParam().smaller);
    const std::string larger = W(GetParam().larger);
    EXPECT_LT(CompareKeys(smaller, larger), 0);
    EXPECT_GT(CompareKeys(larger, smaller), 0);
}

// Keys compare as unsigned Windows-1251 bytes. Ё (A8) and ё (B8) stand before А (C0), and capitals
// before small letters. "z" before "Ё" would fail with signed chars, where Cyrillic bytes are
// negative. A prefix comes before the longer key, digits compare as text ("10" before "2"), and a
// space (20) comes before "1" (31), which puts "Мира 9" before "Мира10".
INSTANTIATE_TEST_SUITE_P(
    Windows1251Bytes, KeyOrder,
    ::testing::Values(OrderCase{"Ё", "А"}, OrderCase{"ё", "А"}, OrderCase{"Ё", "ё"}, OrderCase{"ё", "Ж"},
                      OrderCase{"Я", "а"}, OrderCase{"А", "а"}, OrderCase{"Мира", "мира"}, OrderCase{"ю", "я"},
                      OrderCase{"Лес", "Лесная"}, OrderCase{"10", "2"}, OrderCase{"2", "9"}, OrderCase{"", " "},
                      OrderCase{" ", "0"}, OrderCase{"9", "A"}, OrderCase{"Z", "a"}, OrderCase{"z", "Ё"},
                      OrderCase{"z", "А"}, OrderCase{" Мира", "Мира"}, OrderCase{"Мира", "Мира "},
                      OrderCase{"Мира 9", "Мира10"}));

TEST(KeyOrderEquality, SameBytesAreEqualAndNothingIsFolded)
{
    EXPECT_EQ(CompareKeys(W("Мира"), W("Мира")), 0);
    EXPECT_EQ(CompareKeys("", ""), 0);
    EXPECT_NE(CompareKeys(W("Мира"), W("мира")), 0);
    EXPECT_NE(CompareKeys(W("Ёлка"), W("Елка")), 0);
}

// The parameter seeds the shuffle, so a failing order comes back when the test is run again with
// the same standard library.
class InsertionOrder : public DistrictChain, public ::testing::WithParamInterface<unsigned> {};

TEST_P(InsertionOrder, ChainStandsInByteOrderWhateverTheInsertionOrder)
{
    // Written out by hand in the expected order rather than sorted with CompareKeys, so that a
    // wrong comparison cannot confirm itself.
    const std::vector<std::string> sorted = {
        W(" 5"), W("10"),     W("2"),   W("9"),      W("Zorro"), W("zorro"),  W("Ёлка"),
        W("ёж"), W("Абрикос"), W("Лес"), W("Лесная"), W("Яхта"),  W("абрикос"), W("яхта")};
    std::vector<std::string> names = sorted;
    std::mt19937 shuffle(GetParam());
    std::shuffle(names.begin(), names.end(), shuffle);
    Build(names);
    EXPECT_EQ(Keys(), sorted);
}

INSTANTIATE_TEST_SUITE_P(Shuffles, InsertionOrder, ::testing::Values(1u, 2u, 3u, 4u));

TEST(HouseChain, NumbersStandAsTextWhateverTheInsertionOrder)
{
    std::vector<std::string> numbers = {"2", "10", "9"};
    // next_permutation goes through all orders only when it starts from the sorted one; here that
    // gives 3! = 6 insertion orders, each in a database of its own.
    std::sort(numbers.begin(), numbers.end());
    do {
        const TempDir dir;
        FileSet files;
        CreateDatabase(files, dir);
        const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch("d"));
        const Slot office = AddRecordUnder(files, Level::Office, district, MakeBranch("o"));
        const Slot street = AddRecordUnder(files, Level::Street, office, MakeBranch("s"));
        for (const std::string& number : numbers) {
            AddRecordUnder(files, Level::House, street, MakeHouse(number, "k"));
        }
        // Below the district level the head of a chain is the Child link of the parent record,
        // here the street.
        const Slot head = ReadBranch(files.StreetFile, street).Child();
        EXPECT_EQ(HouseKeys(files.HouseFile, head), (std::vector<std::string>{"10", "2", "9"}))
            << "inserted as " << numbers[0] << ", " << numbers[1] << ", " << numbers[2];
    } while (std::next_permutation(numbers.begin(), numbers.end()));
}

// A place is the first record whose key is not less than the one sought, so a new equal key lands
// in front of the old one. The chain becomes Лесная, new Мира, old Мира, Садовая, and both
// searches for "Мира" stop at the new one, at index 1.
TEST_F(DistrictChain, EqualKeyGoesBeforeTheOldOneAndIsFoundFirst)
{
    Build({W("Лесная"), W("Мира"), W("Садовая")});
    const Slot oldMira = slots[1];
    const Slot newMira = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Мира"), "second"));
    EXPECT_EQ(Keys(), (std::vector<std::string>{W("Лесная"), W("Мира"), W("Мира"), W("Садовая")}));
    EXPECT_EQ(ReadBranch(File(), slots[0]).Next(), newMira);
    EXPECT_EQ(ReadBranch(File(), newMira).Next(), oldMira);

    File().Open(TBranchRecord::kSize);
    Slot predecessor = NoLink;
    Slot position = NoLink;
    LocateInChain<TBranchRecord>(File(), Head(), W("Мира"), predecessor, position);
    EXPECT_EQ(position, newMira);
    EXPECT_EQ(predecessor, slots[0]);

    int index = -1;
    EXPECT_TRUE(PositionInChain<TBranchRecord>(File(), W("Мира"), Head(), index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(File().IsOpen());
}

// Names are stored in 30 bytes, so the 35 typed ones lose their last five. The typed form is
// longer than its stored prefix and therefore greater: locating it passes the stored record and
// stops at Южный, and the exact search misses it. Callers must search with the cut form to find
// such an entry.
TEST_F(DistrictChain, OverlongNameIsCutAndLooksUpAfterItsCutForm)
{
    const std::string typed = W("Берёзовский микрорайон имени Героев");
    ASSERT_EQ(typed.size(), 35u);
    const std::string stored = typed.substr(0, 30);
    Build({W("Южный"), typed, W("Академический")});
    EXPECT_EQ(Keys(), (std::vector<std::string>{W("Академический"), stored, W("Южный")}));

    File().Open(TBranchRecord::kSize);
    Slot predecessor = NoLink;
    Slot position = NoLink;
    LocateInChain<TBranchRecord>(File(), Head(), typed, predecessor, position);
    EXPECT_EQ(predecessor, slots[1]);
    EXPECT_EQ(position, slots[0]);

    int index = -1;
    EXPECT_FALSE(PositionInChain<TBranchRecord>(File(), typed, Head(), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(File().IsOpen()) << "a miss closes the file";

    // The miss above closed the file, so this search also shows that it is opened again when
    // needed.
    EXPECT_TRUE(PositionInChain<TBranchRecord>(File(), stored, Head(), index));
    EXPECT_EQ(index, 1);
}

TEST_F(DistrictChain, LocateOnAnEmptyChainReadsNothing)
{
    Build({});
    // Starting both at 5 shows that the outputs are set even when there is nothing to walk. The
    // file is closed, so any read would throw.
    Slot predecessor = 5;
    Slot position = 5;
    ASSERT_FALSE(File().IsOpen());
    EXPECT_NO_THROW(LocateInChain<TBranchRecord>(File(), NoLink, "any", predecessor, position));
    EXPECT_EQ(predecessor, NoLink);
    EXPECT_EQ(position, NoLink);
}

TEST_F(DistrictChain, LocateReadsNoFurtherThanThePosition)
{
    Build({"a", "b", "c"});
    // Slot 99 is past the end of the file, so following the link of "b" would fail. Finding "b"
    // stops on its record before that, and the empty key, less than any other, stops at the head.
    SetNextOf(slots[1], 99);
    File().Open(TBranchRecord::kSize);
    Slot predecessor = NoLink;
    Slot position = NoLink;
    LocateInChain<TBranchRecord>(File(), Head(), "b", predecessor, position);
    EXPECT_EQ(position, slots[1]);
    EXPECT_EQ(predecessor, slots[0]);
    LocateInChain<TBranchRecord>(File(), Head(), "", predecessor, position);
    EXPECT_EQ(position, slots[0]);
    EXPECT_EQ(predecessor, NoLink);
}

TEST_F(DistrictChain, LocatePastTheLastGivesNoLinkAfterTheLast)
{
    Build({"a", "b"});
    File().Open(TBranchRecord::kSize);
    Slot predecessor = NoLink;
    Slot position = NoLink;
    LocateInChain<TBranchRecord>(File(), Head(), "c", predecessor, position);
    EXPECT_EQ(position, NoLink);
    EXPECT_EQ(predecessor, slots[1]);
}

// The new head is returned through `head` in memory only. The root record is not among the slots
// allowed to change, so storing the head in the parent is left to the caller.
TEST_F(DistrictChain, InsertIntoAnEmptyChainMakesTheHead)
{
    Build({});
    const Slot slot = WriteUnlinked("a");
    const Bytes before = ReadBytes(File().Path());
    Slot head = NoLink;
    InsertInOrder<TBranchRecord>(File(), head, slot);
    EXPECT_EQ(head, slot);
    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slot).Next(), NoLink);
    ExpectOnlyChanged(before, {slot});
}

TEST_F(DistrictChain, NewHeadWritesOnlyItsOwnRecord)
{
    Build({"b", "c"});
    const Slot oldHead = Head();
    const Slot slot = WriteUnlinked("a");
    const Bytes before = ReadBytes(File().Path());
    // The insertion overwrites `head`, so the former value is kept apart to check that the new
    // record links to it.
    Slot head = oldHead;
    InsertInOrder<TBranchRecord>(File(), head, slot);
    EXPECT_EQ(head, slot);
    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slot).Next(), oldHead);
    ExpectOnlyChanged(before, {slot});
    EXPECT_TRUE(File().IsOpen());
}

TEST_F(DistrictChain, InsertInTheMiddleWritesTheRecordAndItsPredecessorOnly)
{
    Build({"a", "c"});
    const Slot slot = WriteUnlinked("b");
    const Bytes before = ReadBytes(File().Path());
    const Bytes predecessorBefore = RecordBytes(slots[0]);
    Slot head = Head();
    InsertInOrder<TBranchRecord>(File(), head, slot);
    EXPECT_EQ(head, slots[0]);
    ExpectOnlyChanged(before, {slot, slots[0]});
    // Takes the old bytes and copies in just the four of Next from the new state. Any other
    // changed byte of the predecessor then shows up as a difference, and the new link itself is
    // checked next.
    Bytes predecessorExpected = predecessorBefore;
    std::copy_n(RecordBytes(slots[0]).begin() + TBranchRecord::kNextOffset, 4,
                predecessorExpected.begin() + TBranchRecord::kNextOffset);
    EXPECT_EQ(RecordBytes(slots[0]), predecessorExpected) << "only Next of the predecessor changes";
    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slots[0]).Next(), slot);
    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slot).Next(), slots[1]);
}

TEST_F(DistrictChain, InsertAfterTheLastEndsTheChain)
{
    Build({"a", "b"});
    const Slot slot = WriteUnlinked("c");
    Slot head = Head();
    InsertInOrder<TBranchRecord>(File(), head, slot);
    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slots[1]).Next(), slot);
    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slot).Next(), NoLink);
}

TEST_F(DistrictChain, InsertWritesTheRecordBeforeItsPredecessor)
{
    Build({"a", "c"});
    const Slot slot = WriteUnlinked("b");
    const Bytes predecessorBefore = RecordBytes(slots[0]);
    Slot head = Head();

    // One write succeeds and the second fails. Had the predecessor been written first, the chain
    // would now lead to a record whose Next is still 77. In the order used, the new record points
    // into the chain but nothing points to it, so the old chain stays whole.
    disk.FillDiskAfterWrites(1);
    EXPECT_THROW(InsertInOrder<TBranchRecord>(File(), head, slot), IoError);
    disk.Reset();

    EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), slot).Next(), slots[1]) << "the record was written first";
    EXPECT_EQ(RecordBytes(slots[0]), predecessorBefore) << "the predecessor second";
    EXPECT_EQ(head, slots[0]);
    File().Close();
    EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "c"})) << "the chain is as before";
}

TEST_F(DistrictChain, InsertWithTheFirstWriteFailingChangesNothing)
{
    Build({"a", "c"});
    const Slot slot = WriteUnlinked("b");
    const Bytes before = ReadBytes(File().Path());
    Slot head = Head();

    // No write succeeds, so the file must stay byte for byte the same and `head` must keep its old
    // value.
    disk.FillDiskAfterWrites(0);
    EXPECT_THROW(InsertInOrder<TBranchRecord>(File(), head, slot), IoError);
    disk.Reset();

    EXPECT_EQ(ReadBytes(File().Path()), before);
    EXPECT_EQ(head, slots[0]);
}

TEST_F(DistrictChain, LocateAndInsertOnAClosedFileFailWith103)
{
    Build({"a"});
    const Slot slot = WriteUnlinked("b");
    File().Close();
    Slot predecessor = NoLink;
    Slot position = NoLink;
    // Head() reads through its own file object, so the file under test stays closed.
    Slot head = Head();
    const std::vector<std::function<void()>> calls = {
        [&] { LocateInChain<TBranchRecord>(File(), head, "b", predecessor, position); },
        [&] { InsertInOrder<TBranchRecord>(File(), head, slot); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // ADD_FAILURE records the failure without throwing, so the other call is still
            // checked.
            ADD_FAILURE() << "a closed file was read";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), IoError::FileNotOpen);
        }
    }
}

TEST_F(DistrictChain, BrokenLinksFailAtTheirRead)
{
    Build({"a", "b"});
    Slot predecessor = NoLink;
    Slot position = NoLink;
    // Slot 40 is past the end of a file with two districts and gives a read error, while -5 gives
    // a negative offset and a seek error. "z" is greater than both keys, so the walk has to follow
    // the damaged link.
    for (const auto& [link, code] : {std::pair{Slot{40}, int{IoError::ReadBeyondEnd}},
                                     std::pair{Slot{-5}, int{IoError::InvalidSeek}}}) {
        SetNextOf(slots[0], link);
        File().Open(TBranchRecord::kSize);
        try {
            LocateInChain<TBranchRecord>(File(), Head(), "z", predecessor, position);
            ADD_FAILURE() << "link " << link << " was followed";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), code) << "link " << link;
        }
    }
}

TEST_F(DistrictChain, PositionOnAnEmptyChainTouchesNoFile)
{
    // A file without a name cannot be opened, so a plain false shows that an empty chain is
    // answered from the head alone. The index is then -1, whatever it held before.
    RecordFile unnamed;
    int index = 7;
    EXPECT_FALSE(PositionInChain<TBranchRecord>(unnamed, "a", NoLink, index));
    EXPECT_EQ(index, -1);

    Build({});
    File().Open(TBranchRecord::kSize);
    EXPECT_FALSE(PositionInChain<TBranchRecord>(File(), "a", NoLink, index));
    EXPECT_TRUE(File().IsOpen()) << "an open file stays as it was";
    File().Close();
    EXPECT_FALSE(PositionInChain<TBranchRecord>(File(), "a", NoLink, index));
    EXPECT_FALSE(File().IsOpen()) << "a closed file stays as it was";
}

TEST_F(DistrictChain, PositionOfTheHeadReadsOneRecordAndKeepsTheFileOpen)
{
    Build({"a", "b"});
    // The head matches before its link is needed, so the link to slot 99 does no harm.
    SetNextOf(slots[0], 99);
    int index = -1;
    EXPECT_TRUE(PositionInChain<TBranchRecord>(File(), "a", Head(), index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(File().IsOpen());
}

TEST_F(DistrictChain, PositionOpensTheFileItselfAndFindsTheFirstOfEqualKeys)
{
    Build({"a", "b", "b", "c"});
    ASSERT_FALSE(File().IsOpen());
    int index = -1;
    EXPECT_TRUE(PositionInChain<TBranchRecord>(File(), "b", Head(), index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(File().IsOpen());
    // A miss leaves the index at the last record, here 3 for "c", so the return value and not the
    // index tells whether the key was found.
    EXPECT_FALSE(PositionInChain<TBranchRecord>(File(), "bb", Head(), index));
    EXPECT_EQ(index, 3) << "a miss walks to the end";
}

TEST_F(DistrictChain, PositionFailingOnABrokenLinkLeavesTheFileOpen)
{
    Build({"a", "b"});
    SetNextOf(slots[0], 99);
    int index = -1;
    // Unlike a miss, which closes the file, an error leaves it open, and closing it is then up to
    // the caller.
    EXPECT_THROW(PositionInChain<TBranchRecord>(File(), "b", Head(), index), IoError);
    EXPECT_TRUE(File().IsOpen());
}

TEST_F(DistrictChain, WalkVisitsEveryRecordInChainOrder)
{
    Build({"c", "a", "b"});
    std::vector<Slot> visited;
    std::vector<std::string> names;
    File().Open(TBranchRecord::kSize);
    WalkChain<TBranchRecord>(File(), Head(), [&](Slot slot, const TBranchRecord& record) {
        visited.push_back(slot);
        names.push_back(record.Name());
    });
    // Slots come in chain order: "a" was added second, "b" third and "c" first.
    EXPECT_EQ(visited, (std::vector<Slot>{slots[1], slots[2], slots[0]}));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

// Ends the test program if a walk on a damaged file does not end by itself.
class Deadline {
public:
    // SIGALRM ends the whole process by default, not just the test. A process has a single alarm,
    // so two of these must not overlap: the second would replace the first.
    explicit Deadline(unsigned seconds) { ::alarm(seconds); }
    ~Deadline() { ::alarm(0); }
    // A copy would cancel the alarm when destroyed, while the original still counts on it.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

struct LoopCase {
    const char* name;
    // The link that closes the loop: from which of the three districts back to which.
    int from;
    int to;
};

// `unlinked` is a record outside the chain, needed by the insertion; the other walks ignore it.
struct WalkCase {
    const char* name;
    std::function<void(RecordFile&, Slot head, Slot unlinked)> walk;
};

void PrintTo(const LoopCase& loop, std::ostream* out) { *out << loop.name; }
void PrintTo(const WalkCase& walk, std::ostream* out) { *out << walk.name; }

// Districts "a", "b", "c" are added in key order, so the indexes are also places in the chain. The
// last two loops do not pass the head again, so a check for a return to the head would not stop
// them.
const LoopCase kLoops[] = {{"BackToTheHead", 2, 0}, {"OntoItself", 2, 2}, {"IntoTheMiddle", 2, 1}};

// No walk may finish before it meets the loop: "zzz" is greater than all three keys, and row 50 is
// far beyond the number of records in the file.
const WalkCase kWalks[] = {
    {"Locate",
     [](RecordFile& file, Slot head, Slot) {
         Slot predecessor = NoLink;
         Slot position = NoLink;
         LocateInChain<TBranchRecord>(file, head, "zzz", predecessor, position);
     }},
    {"Insert",
     [](RecordFile& file, Slot head, Slot unlinked) { InsertInOrder<TBranchRecord>(file, head, unlinked); }},
    {"Position",
     [](RecordFile& file, Slot head, Slot) {
         int index = -1;
         PositionInChain<TBranchRecord>(file, "zzz", head, index);
     }},
    {"Walk", [](RecordFile& file, Slot head, Slot) { WalkChain<TBranchRecord>(file, head, [](Slot, const auto&) {}); }},
    {"FindSelected",
     [](RecordFile& file, Slot head, Slot) { FindSelected<TBranchRecord>(file, head, Selected{"a", 50}); }},
};

// Three loops combined with five walks give fifteen tests.
class LoopedChain : public DistrictChain,
                    public ::testing::WithParamInterface<std::tuple<LoopCase, WalkCase>> {};

TEST_P(LoopedChain, EveryWalkStopsWithAnErrorNamingTheFile)
{
    const auto& [loop, walk] = GetParam();
    Build({"a", "b", "c"});
    const Slot unlinked = WriteUnlinked("zzz");
    File().Close();
    SetNextOf(slots[static_cast<size_t>(loop.from)], slots[static_cast<size_t>(loop.to)]);
    File().Open(TBranchRecord::kSize);
    // Armed after the damage is done and just before the walk, so the 20 seconds cover only the
    // walk and its checks.
    const Deadline deadline(20);
    try {
        walk.walk(File(), Head(), unlinked);
        ADD_FAILURE() << "the walk ended without an error";
    } catch (const DamagedFileError& error) {
        EXPECT_NE(std::string(error.what()).find(File().Path()), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedFile, LoopedChain, ::testing::Combine(::testing::ValuesIn(kLoops), ::testing::ValuesIn(kWalks)),
                         [](const auto& testParam) {
                             // Gives names such as BackToTheHead_Locate. GoogleTest accepts only
                             // letters, digits and underscores here and needs each name to be
                             // unique.
                             return std::string(std::get<0>(testParam.param).name) + "_" + std::get<1>(testParam.param).name;
                         });

struct SelectionCase {
    const char* name;
    std::string selectedName;
    // Row in the list, counted from 0 in chain order, not in order of adding.
    int index;
    // Index into the built chain's slots of the record expected, or -1 for a mismatch.
    int expected;
};

void PrintTo(const SelectionCase& selection, std::ostream* out) { *out << selection.name; }

class FindSelectedRow : public DistrictChain, public ::testing::WithParamInterface<SelectionCase> {};

// The chain Лесная, Мира (newer), Мира (older), Садовая; slots in that order of adding: Лесная,
// older Мира, Садовая, newer Мира.
TEST_P(FindSelectedRow, ReturnsTheSelectedRowOrRefuses)
{
    const SelectionCase& selection = GetParam();
    Build({W("Лесная"), W("Мира"), W("Садовая"), W("Мира")});
    const Bytes before = ReadBytes(File().Path());
    File().Open(TBranchRecord::kSize);
    const Selected selected{selection.selectedName, selection.index};
    if (selection.expected < 0) {
        EXPECT_THROW(FindSelected<TBranchRecord>(File(), Head(), selected), SelectionMismatch);
    } else {
        const auto found = FindSelected<TBranchRecord>(File(), Head(), selected);
        EXPECT_EQ(found.slot, slots[static_cast<size_t>(selection.expected)]);
        EXPECT_EQ(found.record, ReadRecordAt<TBranchRecord>(File(), found.slot));
        // The successful cases all have a row of 1 or more, so the predecessor is a real slot; the
        // head is tested separately.
        EXPECT_EQ(ReadRecordAt<TBranchRecord>(File(), found.predecessor).Next(), found.slot);
    }
    EXPECT_EQ(ReadBytes(File().Path()), before) << "nothing is written";
}

// Rows 0 to 3 hold slots[0], slots[3], slots[1] and slots[2]. The row tells the two Мира apart,
// and the name guards against a row that now holds something else: Садовая at row 1 is refused
// although it exists at row 3. Row 4 is just past the end.
INSTANTIATE_TEST_SUITE_P(
    EqualNames, FindSelectedRow,
    ::testing::Values(SelectionCase{"NewerOfTwo", W("Мира"), 1, 3}, SelectionCase{"OlderOfTwo", W("Мира"), 2, 1},
                      SelectionCase{"Last", W("Садовая"), 3, 2},
                      SelectionCase{"RowHoldsAnotherName", W("Садовая"), 1, -1},
                      SelectionCase{"RowPastTheEnd", W("Мира"), 4, -1},
                      SelectionCase{"NoRowSelected", W("Мира"), -1, -1},
                      SelectionCase{"OverlongName", W("Мираааааааааааааааааааааааааааааааа"), 1, -1}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(DistrictChain, FindSelectedHeadHasNoPredecessor)
{
    Build({"a", "b"});
    File().Open(TBranchRecord::kSize);
    const auto found = FindSelected<TBranchRecord>(File(), Head(), Selected{"a", 0});
    EXPECT_EQ(found.slot, slots[0]);
    // With no predecessor, the link to the found record is in its parent, so a caller that unlinks
    // it has to change the head instead.
    EXPECT_EQ(found.predecessor, NoLink);
}

TEST_F(DistrictChain, FindSelectedOnAnEmptyChainRefusesWithoutReading)
{
    Build({});
    // The file was not opened, so the mismatch has to come from the empty head before any read is
    // tried.
    EXPECT_THROW(FindSelected<TBranchRecord>(File(), NoLink, Selected{"a", 0}), SelectionMismatch);
}

} // namespace
