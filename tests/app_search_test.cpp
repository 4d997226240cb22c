/*
 * Tests the house search of the window against a small town written straight to disk. The fixture
 * builds the town through its own FileSet and then opens it in the window, so a test can later
 * change the files without the window taking part. A search fills four criteria fields and clicks
 * the button; the rows are then read back from the grid and compared with the constants below.
 * Further tests cover the two column layouts, the houses remembered between searches, damaged or
 * missing files, and what a search must leave untouched.
 */
#include "tests/window_fixture.h"

#include "app/damage_watch.h"

#include "platform/open_dialog.h"
#include "store/chain.h"
#include "store/database_stamp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

using Row = std::vector<std::string>;

// The district name of 30 characters that fills its field, and the same with one more.
const std::string kLongName = "Александро-Невский-район-номер";
// One character over the 30 that the name field stores: the town is built with this name, and its
// rows are expected to show kLongName.
const std::string kOverLongName = kLongName + "1";

// Every house of the test town as a full-layout row, in the order of the walk.
const Row kLong5 = {kLongName, "1", "Жэк-4", "400", "Новая", "0.5", "5", "блочный", "1990", "30", "5"};
// Cells 0 and 1 come from the district, 2 and 3 from the office, 4 and 5 from the street, and 6 to
// 10 from the house itself. SetUp must store the same values, since the rows are compared cell by
// cell.
const Row kZar1 = {"Заречный", "3", "Жэк-3", "300", "Мира", "2.5", "1", "кирпичный", "1950", "12", "3"};
const Row kZar9 = {"Заречный", "3", "Жэк-3", "300", "Мира", "2.5", "9", "панельный", "1980", "90", "9"};
const Row kCen8Sad9 = {"Центральный", "8", "Жэк-1", "150", "Садовая", "3.1", "9", "кирпичный", "1962", "24", "4"};
const Row kCen7Les2 = {"Центральный", "7", "Жэк-1", "100", "Лесная", "1.2", "2", "деревянный", "1931", "8", "2"};
const Row kCen7Les9 = {"Центральный", "7", "Жэк-1", "100", "Лесная", "1.2", "9", "панельный", "1975", "60", "9"};
// Expected results are picked from this list in this same order, because a search lists what it
// finds in the order of the walk. Central district 8 therefore stands before 7, and house 1 before
// house 9.
const std::vector<Row> kEveryHouse = {kLong5, kZar1, kZar9, kCen8Sad9, kCen7Les2, kCen7Les9};

// Headings are compared letter for letter with row 0 of the grid, so the spelling here has to
// follow what the window writes.
const Row kFullHeadings = {"наз района",  "к-во микр",     "наз жэка",      "год бютжет",  "наз улици", "длина улици",
                           "номер дома", "вид постройки", "год постройки", "кол квартир", "кол этажей"};
const Row kNamesHeadings = {"наз района",    "наз жэка",      "наз улици",   "номер дома",
                            "вид постройки", "год постройки", "кол квартир", "кол этажей"};

// Item indexes of RadioGroup1. With -1 no item is selected, and a search then uses the names
// layout just as it does for index 1.
constexpr int kFullLayout = 0;
constexpr int kNamesLayout = 1;
constexpr int kNoLayoutChosen = -1;

// The names-only layout leaves out the three Info columns of a full row.
Row NamesOnly(const Row& full)
{
    // Drops columns 1, 3 and 5, so 11 cells become 8. For kZar1 the cells "3", "300" and "2.5" go,
    // and the house number moves from column 6 to column 3.
    Row names;
    for (size_t column = 0; column < full.size(); ++column) {
        if (column != 1 && column != 3 && column != 5) {
            names.push_back(full[column]);
        }
    }
    return names;
}

// Takes just the house's own cells, 6 to 10. The six cells before them belong to the records above
// the house and are stored there.
THouseRecord House(const Row& row) { return MakeHouse(W(row[6]), W(row[7]), W(row[8]), W(row[9]), W(row[10])); }

// Keeps two views of one database: `files` belongs to the test and `form->Files` to the window.
// Writing through the first stands for another program at work. The slots kept as members name
// entries that the damage tests break or extend.
class SearchTest : public WindowTest {
protected:
    // Districts in chain order: the long name (cut to 30 when stored), Заречный, Пустой without
    // offices, then two named Центральный; the later add stands ahead of its equal, so the one
    // with 8 microdistricts comes first. Центральный (7) has an office without streets and a
    // street without houses.
    void SetUp() override
    {
        // The town must be complete before Open() at the end, so that the window starts from
        // finished files.
        CreateDatabase(files, dir);
        const auto add = [this](Level level, Slot parent, const auto& record) {
            return AddRecordUnder(files, level, parent, record);
        };
        // The slot returned by each add is the parent for the level below, so every branch is
        // built from the top down.
        const Slot longDistrict = add(Level::District, NoLink, MakeBranch(W(kOverLongName), "1"));
        const Slot novaya = add(Level::Street, add(Level::Office, longDistrict, MakeBranch(W("Жэк-4"), "400")),
                                MakeBranch(W("Новая"), "0.5"));
        add(Level::House, novaya, House(kLong5));

        const Slot zarechny = add(Level::District, NoLink, MakeBranch(W("Заречный"), "3"));
        const Slot zarMira = add(Level::Street, add(Level::Office, zarechny, MakeBranch(W("Жэк-3"), "300")),
                                 MakeBranch(W("Мира"), "2.5"));
        // House 9 is added before house 1, yet the walk is expected to give 1 first: the expected
        // order is that of the chain, not of the adds.
        add(Level::House, zarMira, House(kZar9));
        add(Level::House, zarMira, House(kZar1));

        emptyDistrict = add(Level::District, NoLink, MakeBranch(W("Пустой"), "0"));

        const Slot central7 = add(Level::District, NoLink, MakeBranch(W("Центральный"), "7"));
        const Slot office1 = add(Level::Office, central7, MakeBranch(W("Жэк-1"), "100"));
        // This office and the next street end their branches early. A search must pass over them
        // without a row, and their slots let a test put a broken link below them.
        streetlessOffice = add(Level::Office, central7, MakeBranch(W("Жэк-2"), "200"));
        // A second street named Мира, without houses: a search for that name must still list just
        // the two houses in Заречный.
        houselessStreet = add(Level::Street, office1, MakeBranch(W("Мира"), "0.8"));
        const Slot lesnaya = add(Level::Street, office1, MakeBranch(W("Лесная"), "1.2"));
        add(Level::House, lesnaya, House(kCen7Les9));
        house2OnLesnaya = add(Level::House, lesnaya, House(kCen7Les2));

        const Slot central8 = add(Level::District, NoLink, MakeBranch(W("Центральный"), "8"));
        const Slot sadovaya = add(Level::Street, add(Level::Office, central8, MakeBranch(W("Жэк-1"), "150")),
                                  MakeBranch(W("Садовая"), "3.1"));
        add(Level::House, sadovaya, House(kCen8Sad9));

        // A message here would mean the window could not read the town, so the test stops before
        // any search is judged.
        Open();
        ASSERT_EQ(LastMessage(), "");
    }

    // Sets all four fields each time, so a criterion from an earlier search cannot linger. An
    // empty string means no criterion for that level. The results can be read as soon as this
    // returns, because click() runs the search before it comes back.
    void Search(const std::string& district = "", const std::string& office = "", const std::string& street = "",
                const std::string& number = "")
    {
        form->Edit8->setText(QString::fromStdString(district));
        form->Edit9->setText(QString::fromStdString(office));
        form->Edit10->setText(QString::fromStdString(street));
        form->Edit11->setText(QString::fromStdString(number));
        form->Button5->click();
    }

    void Choose(int layout) { form->RadioGroup1->SetItemIndex(layout); }

    // One search and the rows it must give, in walk order. An empty `rows` means that nothing may
    // be found.
    struct SearchCase {
        const char* what;
        std::string district, office, street, number;
        std::vector<Row> rows;
    };
    // Each case's search in the full layout finds its rows, without a message.
    void ExpectFullRows(const std::vector<SearchCase>& cases)
    {
        // Chosen before the loop, since the layout decides how many cells a result row has and the
        // expected rows are full ones.
        Choose(kFullLayout);
        for (const SearchCase& c : cases) {
            SCOPED_TRACE(c.what);
            Search(c.district, c.office, c.street, c.number);
            EXPECT_EQ(Results(), c.rows);
            EXPECT_EQ(LastMessage(), "");
        }
    }

    // Rows 1 onwards of the search grid.
    std::vector<Row> Results() const
    {
        // Row 0 holds headings after a find, so it is skipped. A grid of one row gives an empty
        // list, which is how a search without a find reads.
        std::vector<Row> rows;
        for (int row = 1; row < form->StringGrid2->RowCount(); ++row) {
            rows.push_back(GridRow(form->StringGrid2, row));
        }
        return rows;
    }

    // Points a link of the record at `slot` elsewhere, behind the window's back.
    template <class Record, class Edit>
    static void Rewrite(RecordFile& file, Slot slot, Edit edit)
    {
        // The record is read first and written back whole, so the fields that `edit` does not
        // touch keep their values. Record::kSize gives the file its record length, and must fit
        // the level: TBranchRecord for the three upper levels, THouseRecord for houses.
        file.Open(Record::kSize);
        Record record = ReadRecordAt<Record>(file, slot);
        edit(record);
        WriteRecordAt(file, slot, record);
        file.Close();
    }
    // The child is a slot in the file of the next level down, not in `file` itself. Houses have no
    // such link, so this serves districts, offices and streets.
    static void SetChild(RecordFile& file, Slot slot, Slot child)
    {
        Rewrite<TBranchRecord>(file, slot, [child](TBranchRecord& record) { record.SetChild(child); });
    }

    // The test's own handles on the files that the window also opens.
    FileSet files;
    Slot emptyDistrict = NoLink;
    Slot streetlessOffice = NoLink;
    Slot houselessStreet = NoLink;
    Slot house2OnLesnaya = NoLink;
};

// A slot far past the end of every file of the test town.
constexpr Slot kPastTheEnd = 1000;

} // namespace

// Criteria are joined along one path from district to house. Заречный and Жэк-1 both exist, but no
// house lies under both, so that pair finds nothing. The over-long name fails too: its 31
// characters are compared with the 30 stored and are not cut first.
TEST_F(SearchTest, CriteriaMatchWholeStoredKeysExactly)
{
    const std::vector<SearchCase> cases = {
        {"no criterion lists every house, none for entries without houses", "", "", "", "", kEveryHouse},
        {"a district", "Заречный", "", "", "", {kZar1, kZar9}},
        {"two districts of one name, the first in the chain first", "Центральный", "", "", "",
         {kCen8Sad9, kCen7Les2, kCen7Les9}},
        {"an office name under two districts", "", "Жэк-1", "", "", {kCen8Sad9, kCen7Les2, kCen7Les9}},
        {"a street name of which one has houses", "", "", "Мира", "", {kZar1, kZar9}},
        {"a house number on every street", "", "", "", "9", {kZar9, kCen8Sad9, kCen7Les9}},
        {"all four criteria", "Центральный", "Жэк-1", "Лесная", "2", {kCen7Les2}},
        {"criteria met at different places only", "Заречный", "Жэк-1", "", "", {}},
        {"a name of 30 characters", kLongName, "", "", "", {kLong5}},
        {"a name over 30 characters whose first 30 are stored", kOverLongName, "", "", "", {}},
        {"another letter case", "центральный", "", "", "", {}},
        {"a leading blank", " Заречный", "", "", "", {}},
        {"a trailing blank", "", "", "Мира ", "", {}},
        {"a number with a blank", "", "", "", "9 ", {}},
        {"a Latin look-alike letter", "", "", "Mира", "", {}},
        {"a prefix of the stored name", "Центр", "", "", "", {}},
    };
    ExpectFullRows(cases);
}

// With the box checked, a criterion matches anywhere inside the stored text and letter case is
// ignored, Cyrillic included. Criteria still have to hold together: "ный" fits Заречный and both
// Центральный, and "9" then leaves one house in each of the three. The criterion must lie within
// the stored text, so "Мира 1" does not find Мира.
TEST_F(SearchTest, PartOfWordMeetsAnyPartOfEveryFilledInFieldInAnyCase)
{
    const std::vector<SearchCase> cases = {
        {"a part of a street name in small letters", "", "", "лес", "", {kCen7Les2, kCen7Les9}},
        {"capitals in the middle of a name", "", "", "ИР", "", {kZar1, kZar9}},
        {"a part of an office name", "", "жэк-", "", "", kEveryHouse},
        {"a district's end with a number", "ный", "", "", "9", {kZar9, kCen8Sad9, kCen7Les9}},
        {"a part of a house number", "", "", "", "2", {kCen7Les2}},
        {"every field a part", "центр", "1", "САД", "9", {kCen8Sad9}},
        {"more than the stored name", "", "", "Мира 1", "", {}},
    };
    form->CheckBox1->setChecked(true);
    ExpectFullRows(cases);
    form->CheckBox1->setChecked(false);
    // The same text found two houses a moment ago; the exact search finds none, so the box is read
    // afresh for each search.
    Search("", "", "лес", "");
    EXPECT_EQ(Results(), std::vector<Row>{}) << "unchecked, the search is exact again";
}

// The second search of house numbers takes them from what the first remembered; a change by
// the window or by another program must show all the same.
TEST_F(SearchTest, ASearchAfterAChangeFindsTheChangedHouses)
{
    // The full layout matters here, because the lambda below takes the house number from column 6.
    // The names layout has it in column 3.
    Choose(kFullLayout);
    // Matching by part lets "9" find the added houses 19 and 29 as well as the three that were
    // there.
    form->CheckBox1->setChecked(true);
    const auto numbers = [this] {
        std::vector<std::string> found;
        for (const Row& row : Results()) {
            found.push_back(row.at(6));
        }
        return found;
    };
    // This first search fills the memory that the later ones are tested against.
    Search("", "", "", "9");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"9", "9", "9"}));

    // Row 1 is Заречный, and the first rows below it are Жэк-3 and Мира. The clicks must go from
    // the top down, since each list shows what lies under the selection above it. AddHouse then
    // puts 19 on that street.
    Click(form->ListBox1, 1);
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 0);
    AddHouse("19");
    ASSERT_EQ(LastMessage(), "");
    // The window knows what its own add wrote: the other streets' houses stay remembered, and
    // so they do after the journal is emptied a moment later.
    EXPECT_TRUE(form->RememberedHouses.Holds(StampOf(form->Files)));
    form->CheckpointOpenDatabase();
    EXPECT_TRUE(form->RememberedHouses.Holds(StampOf(form->Files)));
    Search("", "", "", "9");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"19", "9", "9", "9"})) << "the window's own add";

    // Written through the test's own FileSet, so the window has no part in it. The stamp of its
    // files must then differ from the one remembered, and the next search has to read again.
    AddRecordUnder(files, Level::House, houselessStreet, MakeHouse("29"));
    SyncFiles(files);
    EXPECT_FALSE(form->RememberedHouses.Holds(StampOf(form->Files)));
    Search("", "", "", "9");
    // House 29 comes last because its street, Мира, follows Лесная in the last office with streets
    // of the last district.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"19", "9", "9", "9", "29"})) << "another program's add";
    // Repeated without a change in between, so an answer taken from memory must equal the one just
    // read.
    Search("", "", "", "9");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"19", "9", "9", "9", "29"})) << "remembered";
}

// The check of a database just opened, or changed by another program, walks its houses too, so
// that the clerk's next search takes them from memory; a damaged one is not walked.
TEST_F(SearchTest, TheBackgroundCheckRemembersTheHousesForTheNextSearch)
{
    // The check runs in the background; without waiting, the memory might not be filled yet when
    // it is looked at.
    form->Damage->Wait();
    EXPECT_TRUE(form->RememberedHouses.Holds(StampOf(form->Files))) << "after opening";
    Search("", "", "", "9");
    // Kept to compare the count later. The search is exact here, so house 9 adds one row.
    const std::vector<Row> nines = Results();

    AddRecordUnder(files, Level::House, houselessStreet, MakeHouse("9"));
    SyncFiles(files);
    EXPECT_FALSE(form->RememberedHouses.Holds(StampOf(form->Files)));
    // Started by hand in place of whatever would start it in daily use, and waited for before the
    // result is examined.
    form->Damage->Start();
    form->Damage->Wait();
    EXPECT_TRUE(form->RememberedHouses.Holds(StampOf(form->Files))) << "after another program's change";
    Search("", "", "", "9");
    EXPECT_EQ(Results().size(), nines.size() + 1);

    // House 2 on Лесная links to itself: the check finds the loop.
    std::vector<std::uint8_t> bytes = ReadBytes(files.HouseFile.Path());
    // Records lie one after another from the start of the file, so a slot times the record size
    // gives the record, and kNextOffset leads to its link. Slot 2, for example, begins two record
    // sizes in.
    const std::size_t next = static_cast<std::size_t>(house2OnLesnaya) * THouseRecord::kSize + THouseRecord::kNextOffset;
    // The link is overwritten with the record's own slot, so following the chain from house 2
    // would come back to house 2 without end.
    std::memcpy(&bytes[next], &house2OnLesnaya, sizeof house2OnLesnaya);
    WriteBytes(files.HouseFile.Path(), bytes);
    form->Damage->Start();
    form->Damage->Wait();
    // Shows that the check ran and found the loop, so that the missing memory below is tied to the
    // damage.
    ASSERT_NE(form->Files.KnownDamage, "");
    EXPECT_FALSE(form->RememberedHouses.Holds(StampOf(form->Files))) << "a damaged database";
}

TEST_F(SearchTest, TheStatusLineTellsHowManyHousesWereFound)
{
    // Before the first search there is no count to tell.
    EXPECT_TRUE(form->Label16->text().isEmpty());
    Search("Центральный");
    EXPECT_EQ(form->Label16->text(), QString::fromUtf8("Найдено домов: 3"));
    Search("Нет такого");
    EXPECT_EQ(form->Label16->text(), QString::fromUtf8("Ни одного дома не найдено"));
    form->Edit11->clear();
    // The directory does not exist, so the next search cannot open its files. Messages are cleared
    // after the choice, so the one checked below comes from the search.
    OpenDialog::SetNextAnswer(QString::fromStdString(Path("missing/town.db")));
    form->N3->trigger();
    messages.messages.clear();
    form->Button5->click();
    EXPECT_NE(LastMessage(), "");
    EXPECT_TRUE(form->Label16->text().isEmpty()) << "a failed search leaves no count behind";
}

// Numbers 1000 to 2233 make 1234 houses, just enough for a thousands group. The criteria fields
// are left as the window starts with them, so every house counts.
TEST_F(WindowTest, TheStatusLineGroupsTheThousandsOfItsCount)
{
    FileSet files;
    CreateDatabase(files, dir);
    const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Д"), ""));
    const Slot street = AddRecordUnder(files, Level::Street,
                                       AddRecordUnder(files, Level::Office, district, MakeBranch(W("Ж"), "")),
                                       MakeBranch(W("У"), ""));
    for (int number = 1000; number < 2234; ++number) {
        AddRecordUnder(files, Level::House, street, MakeHouse(std::to_string(number), "", "", "", ""));
    }
    Open();
    form->Button5->click();
    EXPECT_EQ(form->Label16->text(), QString::fromUtf8("Найдено домов: 1 234"));
}

TEST_F(SearchTest, FullLayoutHasElevenHeadedColumnsOfTheDefaultWidth)
{
    Choose(kFullLayout);
    Search();
    const StringGrid* grid = form->StringGrid2;
    // A heading row and six houses make seven rows. This must hold before rows and cells are
    // compared.
    ASSERT_EQ(grid->RowCount(), 1 + static_cast<int>(kEveryHouse.size()));
    EXPECT_EQ(grid->ColCount(), 11);
    EXPECT_EQ(grid->FixedRows(), 0) << "row 0 is an ordinary row from the first search on";
    EXPECT_EQ(GridRow(grid, 0), kFullHeadings);
    EXPECT_EQ(Results(), kEveryHouse);
    EXPECT_TRUE(form->Files.DistrictFile.IsOpen() && form->Files.OfficeFile.IsOpen() &&
                form->Files.StreetFile.IsOpen() && form->Files.HouseFile.IsOpen())
        << "the search leaves its four files open";

    // Lets events that Qt has queued run first, so the widths measured are those the grid settles
    // on.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->DefaultColWidth(), 100);
    for (int column = 0; column < grid->ColCount(); ++column) {
        EXPECT_EQ(grid->columnWidth(column), 100) << "column " << column;
    }
}

// The expected rows come from the full ones through NamesOnly, so both layouts are tested against
// the same houses in the same order.
TEST_F(SearchTest, NoItemChosenOrTheSecondGivesTheNamesLayout)
{
    std::vector<Row> namesRows;
    for (const Row& row : kEveryHouse) {
        namesRows.push_back(NamesOnly(row));
    }
    for (const int layout : {kNoLayoutChosen, kNamesLayout}) {
        SCOPED_TRACE(layout);
        Choose(layout);
        // Makes sure the group took the index, -1 included; otherwise both rounds could be testing
        // the same choice.
        ASSERT_EQ(form->RadioGroup1->ItemIndex(), layout);
        Search();
        EXPECT_EQ(form->StringGrid2->ColCount(), 8);
        EXPECT_EQ(GridRow(form->StringGrid2, 0), kNamesHeadings);
        EXPECT_EQ(Results(), namesRows);
    }
}

// Goes from 11 columns to 8 and back to 11 in one grid, so cells or headings left by the wider
// layout would show in the narrower one.
TEST_F(SearchTest, SwitchingTheLayoutBetweenSearchesChangesRowsHeadingsAndColumns)
{
    Choose(kFullLayout);
    Search("Заречный");
    ASSERT_EQ(Results(), (std::vector<Row>{kZar1, kZar9}));

    Choose(kNamesLayout);
    Search("Заречный");
    EXPECT_EQ(form->StringGrid2->ColCount(), 8);
    EXPECT_EQ(GridRow(form->StringGrid2, 0), kNamesHeadings) << "no trace of the three dropped columns";
    EXPECT_EQ(Results(), (std::vector<Row>{NamesOnly(kZar1), NamesOnly(kZar9)}));

    Choose(kFullLayout);
    // Search also empties the district field, so Заречный no longer limits this search and house 2
    // under Центральный is found.
    Search("", "", "", "2");
    EXPECT_EQ(form->StringGrid2->ColCount(), 11);
    EXPECT_EQ(GridRow(form->StringGrid2, 0), kFullHeadings);
    EXPECT_EQ(Results(), std::vector<Row>{kCen7Les2});
}

TEST_F(SearchTest, NothingFoundAfterAFindKeepsTheEarlierHeadingsAndColumnCount)
{
    Choose(kFullLayout);
    Search();
    ASSERT_EQ(form->StringGrid2->ColCount(), 11);

    // The layout is read only for a row written, so a new choice leaves no mark.
    Choose(kNamesLayout);
    // The row count drops to 1, but row 0 is not rewritten without a find. The grid therefore
    // keeps 11 columns even though the names layout is now chosen.
    Search("", "", "", "нет такого");
    EXPECT_EQ(form->StringGrid2->RowCount(), 1);
    EXPECT_EQ(form->StringGrid2->ColCount(), 11);
    EXPECT_EQ(GridRow(form->StringGrid2, 0), kFullHeadings);
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(SearchTest, AFirstSearchThatFindsNothingLeavesOneRowOfFiveEmptyCells)
{
    // SetCell takes the column first, then the row. The text in row 0 must survive the search,
    // while the one in row 3 goes when the grid shrinks to a single row.
    form->StringGrid2->SetCell(2, 0, "typed");
    form->StringGrid2->SetCell(2, 3, "typed");
    Search("Пустой");
    EXPECT_EQ(form->StringGrid2->RowCount(), 1);
    EXPECT_EQ(form->StringGrid2->FixedRows(), 0);
    EXPECT_EQ(GridRow(form->StringGrid2, 0), (Row{"", "", "typed", "", ""})) << "row 0 keeps what it held";
    EXPECT_EQ(LastMessage(), "");
}

TEST_F(SearchTest, AReadPastTheEndPartWayKeepsTheCompleteRowsSoFar)
{
    // House 2 itself stays readable and is listed; only the link after it leads past the end.
    // House 9 on Лесная hangs on that link, so it is lost, and the other five rows remain.
    Rewrite<THouseRecord>(files.HouseFile, house2OnLesnaya, [](THouseRecord& house) { house.SetNext(kPastTheEnd); });
    Choose(kFullLayout);
    Search();
    EXPECT_EQ(LastMessage(), "Read beyond end of file");
    EXPECT_EQ(Results(), (std::vector<Row>{kLong5, kZar1, kZar9, kCen8Sad9, kCen7Les2}));
    EXPECT_EQ(GridRow(form->StringGrid2, 0), kFullHeadings);
    EXPECT_TRUE(form->Files.DistrictFile.IsOpen() && form->Files.OfficeFile.IsOpen() &&
                form->Files.StreetFile.IsOpen() && form->Files.HouseFile.IsOpen());
}

TEST_F(SearchTest, AnEntryThatFailsItsCriterionIsNotReadBelow)
{
    // Each damage breaks the chain below one entry; a criterion that the entry fails must not
    // reach it, while a search without criteria does.
    struct Case {
        const char* what;
        RecordFile* file;
        Slot slot;
        std::string district, office, street;
        std::vector<Row> rows;
    };
    // Each damaged entry fails the criterion beside it: Пустой is not Заречный, Жэк-2 is not
    // Жэк-3, and the street Мира is not Лесная.
    const std::vector<Case> cases = {
        {"a district", &files.DistrictFile, emptyDistrict, "Заречный", "", "", {kZar1, kZar9}},
        {"an office", &files.OfficeFile, streetlessOffice, "", "Жэк-3", "", {kZar1, kZar9}},
        {"a street", &files.StreetFile, houselessStreet, "", "", "Лесная", {kCen7Les2, kCen7Les9}},
    };
    Choose(kFullLayout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The broken child link does no harm until someone follows it. A read below the entry
        // would show as a message, so an empty message proves that the search stopped at the
        // entry.
        SetChild(*c.file, c.slot, kPastTheEnd);
        Search(c.district, c.office, c.street);
        EXPECT_EQ(LastMessage(), "");
        EXPECT_EQ(Results(), c.rows);

        // Without criteria the walk does go below the entry and fails, which shows that the damage
        // was real.
        Search();
        EXPECT_EQ(LastMessage(), "Read beyond end of file");
        // None of the three entries had children, so NoLink restores it. The next case then starts
        // from a sound town and an empty message.
        SetChild(*c.file, c.slot, NoLink);
        messages.messages.clear();
    }
}

TEST_F(SearchTest, AFailedOpeningEndsTheSearchBeforeTheGridIsReset)
{
    Choose(kFullLayout);
    Search("Заречный");
    ASSERT_EQ(Results(), (std::vector<Row>{kZar1, kZar9}));
    // The rows of the first search must be in the grid by now, so that a reset before the failed
    // opening would be noticed.
    ASSERT_EQ(std::remove(Path("town.kvr").c_str()), 0);
    Search();
    EXPECT_EQ(LastMessage(), "File not found");
    EXPECT_EQ(Results(), (std::vector<Row>{kZar1, kZar9}));
    EXPECT_TRUE(form->Files.StreetFile.IsOpen()) << "files opened before the failure stay open";
}

TEST_F(WindowTest, SearchBeforeADatabaseIsChosenFailsAndLeavesTheGridAlone)
{
    // Marks a cell outside row 0, which a reset to one row would remove. One fixed row and a 5 by
    // 5 size are the grid's state before any search gets as far as changing it.
    form->StringGrid2->SetCell(1, 2, "typed");
    form->Button5->click();
    EXPECT_EQ(LastMessage(), "I/O error 102");
    EXPECT_EQ(form->StringGrid2->RowCount(), 5);
    EXPECT_EQ(form->StringGrid2->ColCount(), 5);
    EXPECT_EQ(form->StringGrid2->FixedRows(), 1);
    EXPECT_EQ(U(form->StringGrid2->Cell(1, 2)), "typed");
}

TEST_F(SearchTest, TheSearchWritesNoFileAndTouchesNoOtherControl)
{
    // Selects the second Центральный, Жэк-1, Лесная and its house 9 in turn, so each list holds
    // entries and a selection that a stray change would disturb.
    Click(form->ListBox1, 4);
    Click(form->ListBox2, 0);
    Click(form->ListBox3, 0);
    Click(form->ListBox4, 1);
    form->Edit1->setText("район");
    form->Edit6->setText("12");
    ASSERT_EQ(LastMessage(), "");

    // Reads every entry of the directory, so a file that was added or removed shows as well as one
    // that was changed. The map is ordered by name, so the order of the directory listing does not
    // matter.
    const auto snapshotFiles = [this] {
        std::map<std::string, std::vector<std::uint8_t>> bytes;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            bytes[entry.path().filename().string()] = ReadBytes(entry.path().string());
        }
        return bytes;
    };
    // Flattens the four lists with their selections, the other grid with its current row, and
    // three edit fields into one list of strings. The search's own fields, layout choice and grid
    // are left out because they are meant to change.
    const auto snapshotControls = [this] {
        std::vector<std::string> state;
        for (const ListBox* list : {form->ListBox1, form->ListBox2, form->ListBox3, form->ListBox4}) {
            const auto items = Items(list);
            state.insert(state.end(), items.begin(), items.end());
            state.push_back(std::to_string(list->SelectedIndex()));
        }
        for (int row = 0; row < form->StringGrid1->RowCount(); ++row) {
            const Row cells = GridRow(form->StringGrid1, row);
            state.insert(state.end(), cells.begin(), cells.end());
        }
        state.push_back(std::to_string(form->StringGrid1->Row()));
        for (const QLineEdit* edit : {form->Edit1, form->Edit3, form->Edit6}) {
            state.push_back(edit->text().toStdString());
        }
        return state;
    };
    // Both snapshots are taken after the clicks and the typing, so the search is the one thing
    // between them and the comparison.
    const auto filesBefore = snapshotFiles();
    const auto controlsBefore = snapshotControls();

    Choose(kFullLayout);
    Search();
    // Proves that the search really walked the whole town; otherwise unchanged files and controls
    // would say nothing.
    ASSERT_EQ(Results(), kEveryHouse);
    EXPECT_EQ(snapshotFiles(), filesBefore);
    EXPECT_EQ(snapshotControls(), controlsBefore);
}
