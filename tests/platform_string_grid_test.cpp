/*
 * Drives a StringGrid through its own interface and checks the result from two sides: the stored
 * texts, addressed as (column, row) with the heading row counted, and the Qt model, addressed as
 * (view row, column) without a fixed heading row. The two row numbers differ by one while
 * FixedRows() is 1 and agree once it is 0. Changes are stored at once, but added rows are
 * announced to the view when the event loop runs, so tests call Settle() between filling a grid
 * and looking at its view. The append tests build one table in two ways and compare the results.
 */
#include "platform/platform_error.h"
#include "platform/string_grid.h"
#include "tests/event_count.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// Passes only when `action` throws a PlatformError with exactly this message. A missing error is
// recorded without leaving the test, so its later checks still run; an exception of another type
// is not caught here and fails the whole test.
void ExpectGridError(const std::function<void()>& action)
{
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), "Grid index out of range");
    }
}

// Lets the grid tell its view what changed.
void Settle() { QCoreApplication::processEvents(); }

// Reads a cell as the view displays it. `viewRow` counts from the model's first row: with a fixed
// heading, Shown(grid, 0, 2) is the text of Cell(2, 1); without one it is that of Cell(2, 0).
QString Shown(StringGrid& grid, int viewRow, int column)
{
    return grid.model()->index(viewRow, column).data().toString();
}

} // namespace

TEST(StringGrid, StartsAsTheClassicGrid)
{
    // A new grid is examined without Settle(), so its model, header and widths have to be right as
    // soon as it is constructed.
    StringGrid grid;
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.DefaultColWidth(), 100);
    EXPECT_EQ(grid.Row(), 1);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(grid.Cell(col, row), "");
        }
    }
    // Row 0 is the header; the view scrolls the four rows below it.
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.model()->columnCount(), 5);
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(grid.columnWidth(col), 100);
    }
    EXPECT_TRUE(grid.showGrid());
    EXPECT_TRUE(grid.tabKeyNavigation());
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
}

// `setTo` is the argument of SetRowCount; `rows` and `fixedRows` are what the grid must report
// afterwards.
struct RowCountCase {
    int setTo;
    int rows;
    int fixedRows;
};

class StringGridRowCount : public testing::TestWithParam<RowCountCase> {};

TEST_P(StringGridRowCount, KeepsOneRowAndAHeadingOnlyAboveOthers)
{
    StringGrid grid;
    grid.SetRowCount(GetParam().setTo);
    EXPECT_EQ(grid.RowCount(), GetParam().rows);
    EXPECT_EQ(grid.FixedRows(), GetParam().fixedRows);
    Settle();
    // A fixed heading row is taken out of the view's rows: 7 rows show as 6. A grid of one row has
    // no heading to take out, so that row is shown as an ordinary one.
    EXPECT_EQ(grid.model()->rowCount(), GetParam().rows - GetParam().fixedRows);
    EXPECT_EQ(grid.horizontalHeader()->isHidden(), GetParam().fixedRows == 0);
}

// Two rows are the fewest that keep the heading fixed. Zero and negative counts end as one row,
// just as 1 does.
INSTANTIATE_TEST_SUITE_P(Table, StringGridRowCount,
                         testing::Values(RowCountCase{7, 7, 1}, RowCountCase{2, 2, 1}, RowCountCase{1, 1, 0},
                                         RowCountCase{0, 1, 0}, RowCountCase{-3, 1, 0}));

TEST(StringGrid, OnceTheHeadingRowIsGoneItStaysAnOrdinaryRow)
{
    StringGrid grid;
    grid.SetCell(0, 0, "head");
    grid.SetCell(1, 2, "gone");
    // A count of 0 leaves row 0 with its text, but it stops being the heading, and growing again
    // does not make it one.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.Cell(0, 0), "head");
    grid.SetRowCount(3);
    EXPECT_EQ(grid.FixedRows(), 0);
    // Row 2 was cut away with its text, so the row that now has its number is a new, empty one.
    EXPECT_EQ(grid.Cell(1, 2), "");
    Settle();
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(Shown(grid, 0, 0), "head");
    // Row 0 is an ordinary row here, so it may be the current one; with a fixed heading the same
    // call is an error.
    grid.SetRow(0);
    EXPECT_EQ(grid.Row(), 0);
}

TEST(StringGrid, TheHeadingRowIsShownAsTheHeader)
{
    StringGrid grid;
    grid.SetCell(2, 0, "\xCD\xEE\xEC\xE5\xF0"); // "Номер"
    grid.SetCell(2, 1, "12");
    Settle();
    // The cell was stored as Windows-1251 bytes, and the header has to give it back as Unicode.
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Номер"));
    EXPECT_EQ(Shown(grid, 0, 2), "12");
}

TEST(StringGrid, RowsGrowEmptyAndShrinkAway)
{
    StringGrid grid;
    grid.SetCell(4, 4, "last");
    grid.SetCell(0, 1, "first");
    grid.SetRowCount(8);
    EXPECT_EQ(grid.Cell(4, 4), "last");
    EXPECT_EQ(grid.Cell(0, 1), "first");
    EXPECT_EQ(grid.Cell(3, 7), "");
    // Four rows leave 0 to 3, so row 4 goes and "last" with it. The fifth row added next must not
    // bring the text back.
    grid.SetRowCount(4);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cell(4, 4), "");
    EXPECT_EQ(grid.Cell(0, 1), "first");
}

TEST(StringGrid, DroppedColumnsLoseTheirTexts)
{
    StringGrid grid;
    grid.SetCell(1, 1, "kept");
    grid.SetCell(4, 1, "dropped");
    grid.SetColCount(2);
    EXPECT_EQ(grid.ColCount(), 2);
    // With two columns only 0 and 1 exist. Reading a dropped column is an error, not an empty
    // text.
    ExpectGridError([&] { grid.Cell(4, 1); });
    grid.SetColCount(5);
    EXPECT_EQ(grid.Cell(1, 1), "kept");
    EXPECT_EQ(grid.Cell(4, 1), "");
    // A grid keeps at least one column, as it keeps at least one row.
    grid.SetColCount(0);
    EXPECT_EQ(grid.ColCount(), 1);
}

TEST(StringGrid, EveryColumnTakesTheDefaultWidth)
{
    StringGrid grid;
    // Three of the five columns are added after the width is set, so the width has to hold for
    // later columns as well as for those already there.
    grid.SetColCount(2);
    grid.SetDefaultColWidth(280);
    grid.SetColCount(5);
    Settle();
    EXPECT_EQ(grid.DefaultColWidth(), 280);
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(grid.columnWidth(col), 280) << col;
    }
    // The columns exist in the view by now, so the new width is expected at once, with no Settle()
    // before the check.
    grid.SetDefaultColWidth(110);
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(grid.columnWidth(col), 110) << col;
    }
}

TEST(StringGrid, OutsideTheGridIsAnError)
{
    StringGrid grid;
    // A new grid has columns and rows 0 to 4, so 5 is the first number past the end on either
    // axis.
    ExpectGridError([&] { grid.SetCell(5, 0, "x"); });
    ExpectGridError([&] { grid.SetCell(0, 5, "x"); });
    ExpectGridError([&] { grid.SetCell(-1, 0, "x"); });
    ExpectGridError([&] { grid.Cell(0, -1); });
    ExpectGridError([&] { grid.SetRow(5); });
    ExpectGridError([&] { grid.SetRow(-1); });
    // The heading row cannot be the current row while it is fixed.
    ExpectGridError([&] { grid.SetRow(0); });
    // The refused SetRow calls leave the current row where it was.
    EXPECT_EQ(grid.Row(), 1);
}

TEST(StringGrid, SetRowSelectsTheRowInTheView)
{
    StringGrid grid;
    // The window is far too low for 200 rows, so row 150 comes into sight only if SetRow scrolls
    // to it.
    grid.resize(300, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Cutting to one row drops the fixed heading, so grid row 150 is also view row 150 in the
    // checks below.
    grid.SetRowCount(1);
    for (int row = 1; row <= 200; ++row) {
        grid.SetRowCount(row + 1);
        grid.SetCell(0, row, std::to_string(row));
    }
    // No Settle() comes between the fill and the checks: SetRow itself has to make the new rows
    // known to the model, or there would be no index 150 to select.
    grid.SetRow(150);
    EXPECT_EQ(grid.Row(), 150);
    EXPECT_EQ(grid.currentIndex().row(), 150);
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(150, 0)));
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(150, 0))));
    // Shrinking below the current row moves it onto the last row.
    grid.SetRowCount(10);
    EXPECT_EQ(grid.Row(), 9);
}

TEST(StringGrid, TheUsersEditsAreStoredAsRecordText)
{
    StringGrid grid;
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 3), QString::fromUtf8("Ёж"), Qt::EditRole));
    // View row 1 lies below the fixed heading and is grid row 2; the model takes the row first,
    // Cell the column. The two letters are stored as two Windows-1251 bytes.
    EXPECT_EQ(grid.Cell(3, 2), "\xA8\xE6");
}

TEST(StringGrid, ManyChangesReachTheViewAsOneNotice)
{
    StringGrid grid;
    // The spies count from here on, so they see the notices for the changes below and nothing of
    // the construction.
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
    // Each pass makes one more row and repeats the column count and the heading, changes that must
    // not send notices of their own. The rows go from 5 to 1005.
    for (int row = 5; row < 1005; ++row) {
        grid.SetRowCount(row + 1);
        grid.SetColCount(5);
        grid.SetCell(0, 0, "heading");
        grid.SetCell(1, row, "cell");
    }
    EXPECT_EQ(resets.count() + inserts.count() + changes.count(), 0);
    // Until the event loop runs, the model still answers with the old four rows, so the view does
    // not meet rows it has not been told of.
    EXPECT_EQ(grid.model()->rowCount(), 4);
    Settle();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_LE(changes.count(), 1);
    // 1005 rows less the fixed heading. The last of them, grid row 1004, is view row 1003.
    EXPECT_EQ(grid.model()->rowCount(), 1004);
    EXPECT_EQ(Shown(grid, 1003, 1), "cell");

    // Cut to one row, the grid loses its heading row: a new table, one reset.
    grid.SetRowCount(1);
    grid.SetRowCount(3);
    grid.SetCell(1, 2, "new");
    Settle();
    EXPECT_EQ(resets.count(), 1);
    // All three rows count now, for row 0 has become an ordinary row of the view.
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(Shown(grid, 2, 1), "new");
}

namespace {

// Fills the grid as a chain is shown in it: its columns, one row cut back to, the heading
// cells, then `rows` rows whose first cell ends in `mark`; `current` made the current row.
void Refill(StringGrid& grid, int rows, const std::string& mark, int current)
{
    grid.SetColCount(5);
    // One row is left, an ordinary one, so the heading texts below appear as view row 0 and the
    // model ends with `rows` + 1 rows.
    grid.SetRowCount(1);
    grid.SetDefaultColWidth(110);
    for (int column = 0; column < 5; ++column) {
        grid.SetCell(column, 0, "heading " + std::to_string(column));
    }
    for (int row = 1; row <= rows; ++row) {
        // The grid holds just row 0 when the loop starts, so each appended row gets the number
        // `row`. With the mark "a", the first cell of row 3 is "3a".
        grid.AppendRow(std::vector<std::string>{std::to_string(row) + mark, "b", "c", "d", "e"});
    }
    // This has to come after the appends, because SetRow refuses a row that does not exist yet.
    grid.SetRow(current);
}

} // namespace

// A refill that keeps the columns reaches the view as rows, not as a new table: the columns
// and the scroll bars stand as they were (a horizontal scroll bar hidden and shown again
// would have the window drawn twice), and the view shows the new cells all the same.
TEST(StringGrid, ARefillKeepingTheColumnsLeavesTheScrollBarsStanding)
{
    StringGrid grid;
    // The five columns fit beside no vertical scroll bar, and not beside one: the horizontal
    // scroll bar stands only while the rows overflow.
    grid.resize(5 * 110 + 2 * grid.frameWidth() + 4, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The first fill takes away the fixed heading, which resets the model. It is done and settled
    // before the spies and event counts begin, so that they cover the refills alone.
    Refill(grid, 30, "a", 3);
    Settle();
    ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
    ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
    // Moves the current cell to another row and off the first column, so that the refill has to
    // bring it back to column 0 of its own current row.
    grid.setCurrentIndex(grid.model()->index(5, 3));

    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    // A scroll area shows and hides the boxes its scroll bars stand in.
    EventCount horizontal(grid.horizontalScrollBar()->parentWidget(), {QEvent::Hide, QEvent::Show});
    EventCount vertical(grid.verticalScrollBar()->parentWidget(), {QEvent::Hide, QEvent::Show});
    // The row counts grow from 30 to 31, shrink to 20, stay at 20 and grow to 25. The second
    // refill makes the last row current, and the last one goes back to row 1.
    const struct {
        int rows;
        int current;
    } refills[] = {{31, 4}, {20, 20}, {20, 2}, {25, 1}};
    for (const auto& [rows, current] : refills) {
        // Differs for each refill, so a cell left over from the one before cannot pass: the two
        // fills of 20 rows begin with "1r20c20" and "1r20c2".
        const std::string mark = "r" + std::to_string(rows) + "c" + std::to_string(current);
        Refill(grid, rows, mark, current);
        Settle();
        const std::string trace = std::to_string(rows) + " rows";
        EXPECT_EQ(grid.model()->rowCount(), rows + 1) << trace;
        EXPECT_EQ(Shown(grid, 0, 0), "heading 0") << trace;
        EXPECT_EQ(Shown(grid, 1, 0), QString::fromStdString("1" + mark)) << trace;
        EXPECT_EQ(Shown(grid, rows, 0), QString::fromStdString(std::to_string(rows) + mark)) << trace;
        // The current row's first cell is the current one, and the only one selected.
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(current, 0)) << trace;
        EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1) << trace;
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(horizontal.count, 0);
    EXPECT_EQ(vertical.count, 0);
}

TEST(StringGrid, SettingTheSameColumnCountChangesNothing)
{
    StringGrid grid;
    grid.SetCell(4, 1, "x");
    Settle();
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    // The grid has five columns already. Treating this as a change would reset the view, or lose
    // the text in the last column.
    grid.SetColCount(5);
    Settle();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(grid.Cell(4, 1), "x");
}


namespace {

// Everything a caller or a user can see of a grid, to compare two grids by.
struct GridPicture {
    // The first four come from the grid itself, the last two from its model.
    int rows, cols, fixedRows, row, viewRows, viewCols;
    bool headerHidden;
    // The stored bytes, row by row, the heading row included.
    std::vector<std::string> cells;
    // The texts as displayed, column by column, each with its header text before its rows.
    std::vector<QString> shown;

    // Compares all members, so two grids with the same texts but another current row or a hidden
    // header are unequal.
    bool operator==(const GridPicture&) const = default;
};

GridPicture Picture(StringGrid& grid)
{
    // Without this the model could still describe the grid as it was before the latest changes.
    Settle();
    GridPicture picture{grid.RowCount(),
                        grid.ColCount(),
                        grid.FixedRows(),
                        grid.Row(),
                        grid.model()->rowCount(),
                        grid.model()->columnCount(),
                        grid.horizontalHeader()->isHidden(),
                        {},
                        {}};
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            picture.cells.push_back(grid.Cell(col, row));
        }
    }
    // The header texts are read even when the header is hidden, so a difference there is found
    // too.
    for (int col = 0; col < picture.viewCols; ++col) {
        picture.shown.push_back(grid.model()->headerData(col, Qt::Horizontal).toString());
        for (int viewRow = 0; viewRow < picture.viewRows; ++viewRow) {
            picture.shown.push_back(Shown(grid, viewRow, col));
        }
    }
    return picture;
}

// `before` brings both grids to the same state. `rows` are then added to each; a row may have
// fewer cells than the grid has columns, or none.
struct AppendCase {
    const char* what;
    std::function<void(StringGrid&)> before;
    std::vector<std::vector<std::string>> rows;
};

} // namespace

class StringGridAppendRow : public testing::TestWithParam<AppendCase> {};

TEST_P(StringGridAppendRow, DoesWhatOneMoreRowAndItsCellsDo)
{
    StringGrid appended;
    StringGrid celled;
    // Both grids get the same texts and preparation, so a difference in the end can only come from
    // how the rows were added.
    for (StringGrid* grid : {&appended, &celled}) {
        grid->SetCell(0, 0, "heading");
        grid->SetCell(1, 2, "old");
        GetParam().before(*grid);
    }
    const int rowsBefore = appended.RowCount();
    for (const auto& row : GetParam().rows) {
        appended.AppendRow(row);
        // The count before growing is the number of the new row: with five rows, 0 to 4, the cells
        // go to row 5.
        const int last = celled.RowCount();
        celled.SetRowCount(last + 1);
        // Cells beyond the end of `row` are not written here, so AppendRow has to leave the rest
        // of its row empty too.
        for (std::size_t col = 0; col < row.size(); ++col) {
            celled.SetCell(static_cast<int>(col), last, row[col]);
        }
    }
    EXPECT_EQ(Picture(appended), Picture(celled));
    // Comparing the pictures would not notice both grids missing a row. This also shows that a row
    // without cells counts as a row.
    EXPECT_EQ(appended.RowCount(), rowsBefore + static_cast<int>(GetParam().rows.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringGridAppendRow,
    testing::Values(AppendCase{"below the fixed heading row", [](StringGrid&) {}, {{"a", "b"}, {}, {"", "c", "", "", "e"}}},
                    AppendCase{"after the heading row became ordinary",
                               [](StringGrid& grid) { grid.SetRowCount(0); },
                               {{"a"}, {"b", "c"}}},
                    AppendCase{"after fewer columns, one row and a new width",
                               [](StringGrid& grid) {
                                   grid.SetColCount(2);
                                   grid.SetRowCount(1);
                                   grid.SetDefaultColWidth(280);
                               },
                               {{"name", "info"}, {"second"}}},
                    AppendCase{"after more columns and rows",
                               [](StringGrid& grid) {
                                   grid.SetColCount(11);
                                   grid.SetRowCount(8);
                               },
                               {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}},
                    AppendCase{"rows repeating the leading cells of the row above",
                               [](StringGrid& grid) { grid.SetRowCount(1); },
                               {{"district", "office", "street", "1"},
                                {"district", "office", "street", "2"},
                                {"district", "office", "lane", "1"},
                                {"district", "office", "lane", "2", "last"}}},
                    AppendCase{"after a shown grid was shrunk",
                               [](StringGrid& grid) {
                                   // The view learns of all five rows before they are cut to two.
                                   // The cut and the append then reach it together, and the
                                   // appended row takes number 2, where "old" stood before.
                                   Settle();
                                   grid.SetRowCount(2);
                               },
                               {{"x", "y"}}}),
    [](const testing::TestParamInfo<AppendCase>& tested) { return "case" + std::to_string(tested.index); });

TEST(StringGrid, RowsSharingAPrefixDoWhatWholeRowsDo)
{
    StringGrid shared;
    StringGrid whole;
    for (StringGrid* grid : {&shared, &whole}) {
        grid->SetRowCount(1);
        grid->SetCell(0, 0, "heading");
    }
    // Prefixes of three, two and no cells. With the two cells added below, the first fills all
    // five columns and the last makes a row with nothing shared.
    const std::vector<std::vector<std::string>> streets{{"district", "office", "street"}, {"district", "lane"}, {}};
    for (const auto& street : streets) {
        // One prefix serves both rows of its street; the next street gets a new one.
        const StringGrid::Prefix prefix = shared.SharePrefix(street);
        for (const char* number : {"1", "2"}) {
            shared.AppendRow(prefix, std::vector<std::string>{number, "last"});
            std::vector<std::string> row = street;
            // The whole row is the prefix followed by the row's own cells, as in "district",
            // "lane", "1", "last".
            row.insert(row.end(), {number, "last"});
            whole.AppendRow(row);
        }
    }
    EXPECT_EQ(Picture(shared), Picture(whole));
}

// The parameter tells whether the rows share a prefix (true) or are appended whole with equal
// leading cells (false). Edits must behave the same in both.
class StringGridEditOfRepeatedRows : public testing::TestWithParam<bool> {};

TEST_P(StringGridEditOfRepeatedRows, AUsersEditOfARowOthersRepeatChangesThatRowOnly)
{
    // One empty ordinary row above the appended ones, which share a prefix or repeat its cells.
    const bool shared = GetParam();
    StringGrid grid;
    grid.SetRowCount(1);
    const StringGrid::Prefix prefix = grid.SharePrefix(std::vector<std::string>{"district", "office"});
    for (const char* number : {"1", "2", "3"}) {
        if (shared) {
            grid.AppendRow(prefix, std::vector<std::string>{number});
        } else {
            grid.AppendRow(std::vector<std::string>{"district", "office", number});
        }
    }
    Settle();
    // View row 1 is the first appended row, and its column 0 comes from the shared cells. Writing
    // into those would change "district" in the other two rows as well.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 0), QString("edited"), Qt::EditRole));
    // The same for the second shared cell, now edited in the last row.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(3, 1), QString("changed"), Qt::EditRole));
    Settle();
    const std::vector<std::vector<QString>> expected{
        {"edited", "office", "1"}, {"district", "office", "2"}, {"district", "changed", "3"}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips the empty row 0, so expected[0] is compared with view row 1.
            EXPECT_EQ(Shown(grid, row + 1, col), expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)])
                << row << "," << col;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fills, StringGridEditOfRepeatedRows, testing::Bool());

TEST(StringGrid, SharingMoreCellsThanColumnsOrAPrefixThatIsGoneIsAnErrorAndAddsNothing)
{
    StringGrid grid;
    grid.SetColCount(3);
    ExpectGridError([&] { grid.SharePrefix(std::vector<std::string>{"a", "b", "c", "d"}); });
    const StringGrid::Prefix prefix = grid.SharePrefix(std::vector<std::string>{"a", "b"});
    // The prefix and the row's own cells count together: two and two are four, one more than the
    // columns.
    ExpectGridError([&] { grid.AppendRow(prefix, std::vector<std::string>{"c", "d"}); });
    // No SharePrefix call has returned this number, so it is refused even though the row has no
    // cells of its own.
    ExpectGridError([&] { grid.AppendRow(prefix + 1, std::vector<std::string>{}); });
    // None of the refused calls left a row behind, not even a partly filled one.
    EXPECT_EQ(grid.RowCount(), 5);
    // Two shared cells and one more just fit three columns. The errors before did not harm the
    // prefix.
    grid.AppendRow(prefix, std::vector<std::string>{"c"});
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Cell(0, 5), "a");
    EXPECT_EQ(grid.Cell(2, 5), "c");
    // Fewer columns cut the prefix too.
    grid.SetColCount(2);
    // The prefix alone fills the two columns left, so one more cell is too many; the next call,
    // without any, succeeds and makes row 6.
    ExpectGridError([&] { grid.AppendRow(prefix, std::vector<std::string>{"c"}); });
    grid.AppendRow(prefix, std::vector<std::string>{});
    EXPECT_EQ(grid.Cell(1, 6), "b");
    // Rows cut to as many as there were when the prefix was shared take it along.
    grid.SetRowCount(5);
    // The number that worked two calls earlier is refused now, so a caller has to share its cells
    // again after cutting the rows this far.
    ExpectGridError([&] { grid.AppendRow(prefix, std::vector<std::string>{}); });
    EXPECT_EQ(grid.RowCount(), 5);
}

TEST(StringGrid, AppendingMoreCellsThanColumnsIsAnErrorAndAddsNothing)
{
    StringGrid grid;
    grid.SetColCount(2);
    // The length is checked against the current two columns, not the five the grid started with.
    ExpectGridError([&] { grid.AppendRow(std::vector<std::string>{"a", "b", "c"}); });
    EXPECT_EQ(grid.RowCount(), 5);
    grid.AppendRow(std::vector<std::string>{"a", "b"});
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Cell(1, 5), "b");
    // Six rows are 0 to 5 and two columns are 0 and 1, so each of these reads is one past the end.
    ExpectGridError([&] { grid.Cell(0, 6); });
    ExpectGridError([&] { grid.Cell(2, 5); });
}

TEST(StringGrid, AppendedRowsReachTheViewAsOneNotice)
{
    StringGrid grid;
    grid.SetRowCount(1);
    // Losing the fixed heading resets the model. Settling that before the spies exist keeps it out
    // of their counts.
    Settle();
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(grid.model(), &QAbstractItemModel::rowsInserted);
    for (int row = 1; row <= 1000; ++row) {
        grid.AppendRow(std::vector<std::string>{std::to_string(row)});
    }
    // Nothing may be sent while the rows are being added; the single insert comes with the next
    // turn of the event loop.
    EXPECT_EQ(resets.count() + inserts.count(), 0);
    Settle();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    // Row 0 is no heading any more, so the view shows it too.
    EXPECT_EQ(grid.model()->rowCount(), 1001);
    EXPECT_EQ(Shown(grid, 1000, 0), "1000");
}
