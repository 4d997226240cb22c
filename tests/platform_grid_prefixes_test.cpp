/*
 * Drives a GridCells through short scripts of changes and, after each change, compares it with a
 * plain table of strings that went through the same changes. Each script is a list of Step values;
 * Apply carries one out on both sides of a Pair, and ExpectSame then compares the two. The cases
 * share one parameterized body, which runs each script with two chunk sizes. The later tests build
 * a street-and-house grid with SearchResult and check exact byte, prefix and chunk counts. Their
 * sums rest on the text lengths that SearchResult writes, so its texts and the k...Bytes constants
 * must change together.
 */
#include "platform/grid_cells.h"
#include "platform/grid_cells_memory.h"
#include "tests/grid_cells_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

// Rows that share a prefix read its cells from the one copy of them. These cases change such
// rows, the rows around them and the grid's rows and columns, and check every cell after each
// step; then what sharing saves and what a change copies.

namespace {

// One change to make, held as plain data so that a case is just a list of them. The meaning of
// index depends on kind, and fields that a kind does not use keep their defaults.
struct Step {
    enum Kind { Append, Prefix, Shared, Write, Rows, Columns } kind;
    std::vector<std::string> cells; // Append, Prefix: the cells; Shared: the rest; Write: the one text
    std::size_t index = 0;          // Shared: the prefix; Write: the column; Rows, Columns: the count
    std::size_t row = 0;            // Write
};

// These helpers fill Step by position, so its field order matters. WriteOf passes the column
// before the row, the order GridCells::Set takes them in.
Step AppendOf(std::vector<std::string> cells) { return {Step::Append, std::move(cells)}; }
Step PrefixOf(std::vector<std::string> cells) { return {Step::Prefix, std::move(cells)}; }
Step SharedOf(std::size_t prefix, std::vector<std::string> rest) { return {Step::Shared, std::move(rest), prefix}; }
Step WriteOf(std::size_t column, std::size_t row, std::string text)
{
    return {Step::Write, {std::move(text)}, column, row};
}
Step RowsOf(std::size_t count) { return {Step::Rows, {}, count}; }
Step ColumnsOf(std::size_t count) { return {Step::Columns, {}, count}; }

// The grid beside its plain picture, and the prefixes' cells as the grid should hold them.
struct Pair {
    // Changed only through Apply, which keeps the three in step: a row in reference is written out
    // whole, with its prefix's cells copied in front of its own.
    GridCells cells;
    Reference reference;
    Reference prefixes;
};

// Makes the change in the grid first and then in the plain tables. It returns void because
// ASSERT_EQ needs that; a failed assertion leaves only this function, so the caller has to check
// for it.
void Apply(const Step& step, Pair& pair)
{
    switch (step.kind) {
    case Step::Append:
        pair.cells.AppendRow(step.cells);
        pair.reference.push_back(step.cells);
        break;
    case Step::Prefix:
        // Prefix numbers run from 0 without gaps, so a new prefix gets the count of those already
        // there. SharedOf(1, ...) in a case relies on this.
        ASSERT_EQ(pair.cells.AddPrefix(step.cells), pair.prefixes.size());
        pair.prefixes.push_back(step.cells);
        break;
    case Step::Shared: {
        pair.cells.AppendRow(static_cast<GridCells::PrefixId>(step.index), step.cells);
        // A copy, so that later writes to this row leave the prefix and the other rows' pictures
        // alone.
        std::vector<std::string> row = pair.prefixes.at(step.index);
        row.insert(row.end(), step.cells.begin(), step.cells.end());
        pair.reference.push_back(row);
        break;
    }
    case Step::Write: {
        pair.cells.Set(step.index, step.row, step.cells[0]);
        auto& row = pair.reference[step.row];
        // The maximum lets a write lengthen a row but never shorten it. Column 4 in a row of four
        // cells gives five cells; column 0 leaves it at four.
        row.resize(std::max(row.size(), step.index + 1));
        row[step.index] = step.cells[0];
        break;
    }
    case Step::Rows:
        pair.cells.SetRows(step.index);
        pair.reference.resize(step.index);
        // The number of prefixes left is taken from the grid, so that the next Prefix step expects
        // the right number. The count itself is checked in
        // DroppedRowsTakeTheirPrefixesAndBytesAlong.
        pair.prefixes.resize(pair.cells.Prefixes());
        break;
    case Step::Columns:
        pair.cells.KeepColumns(step.index);
        // Prefixes are cut as well as rows, since later rows may still share them. After
        // ColumnsOf(2) the prefix district, office, street is district, office, and SharedOf(0,
        // {"y"}) puts its y in column 2.
        for (auto* table : {&pair.reference, &pair.prefixes}) {
            for (auto& row : *table) {
                // The minimum keeps a row that is already shorter from being padded with empty
                // cells.
                row.resize(std::min(row.size(), step.index));
            }
        }
        break;
    }
}

struct SharedCase {
    const char* what;
    std::vector<Step> steps;
};

// Lengths are picked around the offset sizes: 256 and 300 do not fit in one byte, and 70000 is
// above 65535, the most two bytes hold.
std::string Long(std::size_t length, char fill) { return std::string(length, fill); }

} // namespace

class GridCellsShared : public testing::TestWithParam<SharedCase> {};

TEST_P(GridCellsShared, EveryRowKeepsItsTexts)
{
    // The small size makes a script cross chunk borders after a few rows: the texts district,
    // office and street alone take 20 of the 40 bytes, and a text of 70000 is longer than a whole
    // chunk.
    for (const std::size_t chunkBytes : {kHugePageBytes, std::size_t{40}}) {
        SCOPED_TRACE(chunkBytes);
        Pair pair{GridCells(chunkBytes), {}, {}};
        std::size_t columns = 0;
        int index = 0;
        for (const Step& step : GetParam().steps) {
            Apply(step, pair);
            for (const auto& row : pair.reference) {
                // One column more than the widest row so far. The value is never lowered, so after
                // a column cut the comparison still covers the columns that were removed.
                columns = std::max(columns, row.size() + 1);
            }
            ExpectSame(pair.cells, pair.reference, columns, index++);
            // A fatal failure inside Apply or ExpectSame does not end this loop by itself. Going
            // on would compare a grid and a picture that no longer match and bury the first
            // failure.
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

// Order within a case matters, as prefix and row numbers are counted by hand. In the case with
// dropped rows, row 3 is the only one on prefix 1, so RowsOf(3) ends that prefix while rows 1 and
// 2 keep prefix 0. RowsOf(1) then ends prefix 0, and the next prefix added is number 0 again, now
// with other cells.
INSTANTIATE_TEST_SUITE_P(
    Table, GridCellsShared,
    testing::Values(
        SharedCase{"a shared cell rewritten in one row, then in the next",
                   {PrefixOf({"district", "office", "street"}), SharedOf(0, {"1"}), SharedOf(0, {"2"}),
                    SharedOf(0, {"3"}), WriteOf(0, 0, "other district"), WriteOf(1, 1, "other office"),
                    WriteOf(2, 2, "other street")}},
        SharedCase{"a row's own cell rewritten, and one past its cells",
                   {PrefixOf({"district", "office", "street"}), SharedOf(0, {"1"}), SharedOf(0, {"2"}),
                    WriteOf(3, 0, "10"), WriteOf(4, 0, "beyond its cells"), WriteOf(5, 1, "far")}},
        SharedCase{"the last row rewritten, then a shared cell of it",
                   {AppendOf({"heading"}), PrefixOf({"district", "office"}), SharedOf(0, {"1"}), SharedOf(0, {"2"}),
                    WriteOf(2, 2, "twenty"), WriteOf(0, 2, "other"), WriteOf(1, 2, "")}},
        SharedCase{"rows of two streets, the first street's rows rewritten after the second's",
                   {PrefixOf({"district", "office", "street"}), SharedOf(0, {"1"}), SharedOf(0, {"2"}),
                    PrefixOf({"district", "office", "lane"}), SharedOf(1, {"1"}), SharedOf(1, {"2"}),
                    WriteOf(2, 1, "road"), WriteOf(3, 0, "7"), WriteOf(2, 3, "way")}},
        SharedCase{"rows dropped from the end, with the prefixes only they could share",
                   {AppendOf({"heading"}), PrefixOf({"district", "office", "1"}), SharedOf(0, {"a"}),
                    SharedOf(0, {"b"}), PrefixOf({"district", "office", "2"}), SharedOf(1, {"c"}), RowsOf(3),
                    SharedOf(0, {"d"}), RowsOf(1), PrefixOf({"district", "office", "3"}), SharedOf(0, {"e"}),
                    WriteOf(0, 0, "x"), RowsOf(0), PrefixOf({"district"}), SharedOf(0, {"f"})}},
        SharedCase{"a prefix shared by no row yet, and an empty one",
                   {PrefixOf({"unused"}), PrefixOf({}), SharedOf(1, {"a", "b"}), SharedOf(1, {}), SharedOf(0, {}),
                    WriteOf(0, 1, "c"), WriteOf(1, 2, "d")}},
        SharedCase{"columns cut through the shared cells",
                   {PrefixOf({"district", "office", "street"}), SharedOf(0, {"1"}), SharedOf(0, {"2"}),
                    AppendOf({"district", "office", "other", "3"}), ColumnsOf(2), WriteOf(0, 0, "x"),
                    SharedOf(0, {"y"}), ColumnsOf(1), WriteOf(0, 1, "y"), SharedOf(0, {"z"}), ColumnsOf(0),
                    SharedOf(0, {"w"}), AppendOf({"x", "office"})}},
        SharedCase{"columns cut past the shared cells",
                   {PrefixOf({"district", "office"}), SharedOf(0, {"1", "kind", "1975"}),
                    SharedOf(0, {"2", "kind", "1976"}), WriteOf(4, 0, "1999"), ColumnsOf(3), WriteOf(2, 1, "3"),
                    SharedOf(0, {"4", "kind"})}},
        SharedCase{"texts that need two- and four-byte offsets",
                   {PrefixOf({Long(300, 'p'), "office"}), SharedOf(0, {"1"}), SharedOf(0, {Long(70000, 'b'), "c"}),
                    AppendOf({"plain"}), WriteOf(0, 0, Long(256, 'd')), WriteOf(1, 1, "e"),
                    PrefixOf({Long(70000, 'a')}), SharedOf(1, {Long(256, 'f')}), WriteOf(1, 3, "g")}},
        SharedCase{"rows grown empty between shared rows",
                   {PrefixOf({"district", "office"}), SharedOf(0, {"1"}), RowsOf(3), SharedOf(0, {"2"}),
                    WriteOf(0, 1, "filled"), WriteOf(0, 3, "x"), RowsOf(2), SharedOf(0, {"3"})}}),
    [](const testing::TestParamInfo<SharedCase>& tested) { return "case" + std::to_string(tested.index); });

namespace {

// Ten bytes, which keeps the byte sums below easy to follow.
const std::string kTen = "0123456789";

// A search's result: a heading row, then `streets` streets of `houses` houses each, every
// street's cells shared by its houses.
GridCells SearchResult(std::size_t streets, std::size_t houses)
{
    GridCells cells;
    cells.AppendRow(std::vector<std::string>{"district", "office", "street", "number"});
    for (std::size_t street = 0; street < streets; ++street) {
        // The street text is 8 bytes only for streets 0 to 9, so kStreetBytes fits grids of up to
        // ten streets.
        const auto prefix = cells.AddPrefix(std::vector<std::string>{kTen, kTen, "street " + std::to_string(street)});
        for (std::size_t house = 0; house < houses; ++house) {
            // The remainder keeps each number to one digit, so kHouseBytes holds for any count of
            // houses.
            cells.AppendRow(prefix, std::vector<std::string>{std::to_string(house % 10)});
        }
    }
    return cells;
}

// The heading row: four one-byte offsets and 26 text bytes.
constexpr std::size_t kHeadingBytes = 4 + 26;
// A street's prefix: three one-byte offsets and 28 text bytes; a house's row: the prefix
// word, one offset and one digit.
constexpr std::size_t kStreetBytes = 3 + 28;
// Six bytes a house, against 31 more if each row held its street's cells itself.
constexpr std::size_t kHouseBytes = 4 + 1 + 1;

} // namespace

TEST(GridCellsShared, AStreetsCellsAreStoredOnceForAllItsHouses)
{
    // House h of street s is row 1 + 100 * s + h, so row 300 is house 99 of street 2, with the
    // digit 9. The held bytes come to 30 + 3 * (31 + 600) = 1923.
    const GridCells cells = SearchResult(3, 100);
    EXPECT_EQ(cells.HeldBytes(), kHeadingBytes + 3 * (kStreetBytes + 100 * kHouseBytes));
    EXPECT_EQ(cells.Cell(2, 1), "street 0");
    EXPECT_EQ(cells.Cell(2, 300), "street 2");
    EXPECT_EQ(cells.Cell(3, 300), "9");
    EXPECT_EQ(cells.Cell(4, 300), "");
}

TEST(GridCellsShared, ChangingASharedCellCopiesTheCellsIntoThatRowOnly)
{
    GridCells cells = SearchResult(2, 3);
    const std::size_t before = cells.HeldBytes();
    // Rows 1 to 3 belong to street 0 and rows 4 to 6 to street 1. Row 2 is not the last row, so
    // its new cells cannot take the place of the old ones.
    cells.Set(2, 2, "renamed");
    EXPECT_EQ(cells.Cell(2, 2), "renamed");
    EXPECT_EQ(cells.Cell(0, 2), kTen);
    EXPECT_EQ(cells.Cell(3, 2), "1");
    for (const std::size_t row : {std::size_t{1}, std::size_t{3}}) {
        EXPECT_EQ(cells.Cell(2, row), "street 0") << row;
    }
    // The row's new bytes hold all four cells; its old ones stay in their chunk.
    const std::size_t copied = 4 + 10 + 10 + 7 + 1;
    EXPECT_EQ(cells.HeldBytes(), before + copied);
    // A cell past the shared ones leaves a row sharing them: a prefix word, two cells.
    cells.Set(4, 5, "extra");
    EXPECT_EQ(cells.Cell(2, 5), "street 1");
    EXPECT_EQ(cells.Cell(4, 5), "extra");
    // The prefix covers columns 0 to 2, so columns 3 and 4 are the row's own: a 4-byte word, two
    // offsets, the digit and the five bytes of extra make 12.
    EXPECT_EQ(cells.HeldBytes(), before + copied + (4 + 2 + 1 + 5));
}

TEST(GridCellsShared, ChangingTheLastRowRewritesItInPlaceOfItsOldBytes)
{
    GridCells cells = SearchResult(1, 3);
    const std::size_t before = cells.HeldBytes();
    cells.Set(3, 3, "12");
    // Row 3 is the last, so its old bytes are given back and only the second digit adds to the
    // total.
    EXPECT_EQ(cells.HeldBytes(), before + 1);
    cells.Set(0, 3, "other");
    // The row stops sharing and holds all four cells: four offsets and texts of 5, 10, 8 and 2
    // bytes, 29 in all. The total goes from 79 to 79 - 6 + 29 = 102.
    EXPECT_EQ(cells.HeldBytes(), before - kHouseBytes + (4 + 5 + 10 + 8 + 2));
    EXPECT_EQ(cells.Cell(0, 2), kTen);
}

TEST(GridCellsShared, DroppedRowsTakeTheirPrefixesAndBytesAlong)
{
    GridCells cells = SearchResult(4, 10);
    ASSERT_EQ(cells.Prefixes(), 4u);
    // Rows 1 to 20 are the first two streets' houses.
    cells.SetRows(21);
    EXPECT_EQ(cells.Prefixes(), 2u);
    EXPECT_EQ(cells.HeldBytes(), kHeadingBytes + 2 * (kStreetBytes + 10 * kHouseBytes));
    cells.SetRows(20);
    // Only row 20, the last house of the second street, went. Rows 11 to 19 still share that
    // prefix, so it has to stay.
    EXPECT_EQ(cells.Prefixes(), 2u);
    cells.SetRows(1);
    EXPECT_EQ(cells.Prefixes(), 0u);
    EXPECT_EQ(cells.HeldBytes(), kHeadingBytes);
    EXPECT_EQ(cells.Cell(3, 0), "number");
}

TEST(GridCellsShared, SearchAfterSearchHoldsNoMoreThanTheFirst)
{
    GridCells cells;
    cells.SetRows(1);
    std::size_t firstBytes = 0;
    std::size_t firstChunks = 0;
    for (int search = 0; search < 5; ++search) {
        // Cutting back first makes the heading the last row, so Set can reuse its bytes. With the
        // old search still below it, each new heading would leave the previous one's bytes held.
        cells.SetRows(1);
        // The heading alternates between two texts of the same length, so it changes each time
        // while the byte count stays comparable.
        cells.Set(0, 0, "heading " + std::to_string(search % 2));
        for (std::size_t street = 0; street < 2000; ++street) {
            const auto prefix = cells.AddPrefix(std::vector<std::string>{kTen, kTen, std::to_string(street)});
            for (std::size_t house = 0; house < 50; ++house) {
                cells.AppendRow(prefix, std::vector<std::string>{std::to_string(house)});
            }
        }
        if (search == 0) {
            firstBytes = cells.HeldBytes();
            firstChunks = cells.Chunks();
        }
        EXPECT_EQ(cells.HeldBytes(), firstBytes) << search;
        EXPECT_EQ(cells.Chunks(), firstChunks) << search;
        // 2000 streets of 50 houses fill rows 1 to 100000, so the last row belongs to street 1999.
        EXPECT_EQ(cells.Cell(2, 100000), "1999");
    }
}

TEST(GridCellsShared, ARowSharingAPrefixThatIsGoneIsRefused)
{
    GridCells cells = SearchResult(1, 2);
    // Only prefix 0 exists here, so 1 is the first number out of range. After SetRows(1) no row
    // shares prefix 0 and that number is refused too.
    EXPECT_THROW(cells.AppendRow(1, std::vector<std::string>{"x"}), std::out_of_range);
    cells.SetRows(1);
    EXPECT_THROW(cells.AppendRow(0, std::vector<std::string>{"x"}), std::out_of_range);
    // Neither refused append may leave a row behind.
    EXPECT_EQ(cells.Rows(), 1u);
}
