/*
 * Checks that a grid store which keeps repeated leading cells only once still reads like a plain
 * table. A case of the first table is a list of steps; Apply makes each step on the GridCells
 * store and on the Reference, and ExpectSame compares the two before the next step runs. The
 * second table fixes the exact number of bytes, so that sharing which fails to happen shows even
 * when the texts read right. The remaining tests rewrite many rows of a large store and try out
 * the memory that chunks are made of.
 */
#include "platform/grid_cells.h"
#include "platform/grid_cells_memory.h"
#include "tests/grid_cells_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Rows whose leading cells repeat the row above take them from the row that holds them. These
// cases change such rows, their lenders and the rows between, and check every cell after each
// step.

namespace {

// One change to the store. Append reads cells; Write reads cells[0], column and row; Rows and
// Columns read count. The makers below fill the fields by position, and the last three share one
// type, so another order here would still compile and mix them up.
struct Step {
    enum Kind { Append, Write, Rows, Columns } kind;
    std::vector<std::string> cells; // Append: the row; Write: the one text
    std::size_t column = 0;
    std::size_t row = 0;
    std::size_t count = 0; // Rows, Columns
};

Step AppendOf(std::vector<std::string> cells) { return {Step::Append, std::move(cells)}; }
Step WriteOf(std::size_t column, std::size_t row, std::string text)
{
    return {Step::Write, {std::move(text)}, column, row};
}
Step RowsOf(std::size_t count) { return {Step::Rows, {}, 0, 0, count}; }
Step ColumnsOf(std::size_t count) { return {Step::Columns, {}, 0, 0, count}; }

void Apply(const Step& step, GridCells& cells, Reference& reference)
{
    switch (step.kind) {
    case Step::Append:
        cells.AppendRow(step.cells);
        reference.push_back(step.cells);
        break;
    case Step::Write:
        // The row must exist already, as the reference is indexed without a check.
        cells.Set(step.column, step.row, step.cells[0]);
        // A write past a row's end fills the gap with empty cells: column 4 of a four-cell row
        // makes it five cells long.
        if (reference[step.row].size() <= step.column) {
            reference[step.row].resize(step.column + 1);
        }
        reference[step.row][step.column] = step.cells[0];
        break;
    case Step::Rows:
        cells.SetRows(step.count);
        // Growing adds rows without cells: RowsOf(3) after one append leaves rows 1 and 2 empty.
        reference.resize(step.count);
        break;
    case Step::Columns:
        cells.KeepColumns(step.count);
        for (auto& row : reference) {
            // The smaller length, so that a row already shorter than the cut does not grow. A cut
            // to 0 leaves the rows in place without cells, and a row appended later has its full
            // width again.
            row.resize(std::min(row.size(), step.count));
        }
        break;
    }
}

struct LentCase {
    const char* what;
    std::vector<Step> steps;
};

std::string Long(std::size_t length, char fill) { return std::string(length, fill); }

// `rows` rows of one district and office, then writes to the first row, to the first of the
// next run and to the last row.
std::vector<Step> LongRun(std::size_t rows)
{
    std::vector<Step> steps;
    for (std::size_t row = 0; row < rows; ++row) {
        steps.push_back(AppendOf({"district", "office", std::to_string(row)}));
    }
    // Row 0 holds the repeated texts and the next kMostTakers rows take them, so row kMostTakers +
    // 1 is the first to hold them again, and rows must be larger than that number. With 2 *
    // kMostTakers + 10 rows a third run starts at row 2 * kMostTakers + 2, and the last write hits
    // a row taking from it.
    steps.push_back(WriteOf(0, 0, "first"));
    steps.push_back(WriteOf(1, GridCells::kMostTakers + 1, "next run"));
    steps.push_back(WriteOf(0, rows - 1, "last"));
    return steps;
}

// Needs at least one cell, since the last one is replaced. Two rows of 300 cells made with
// different last texts agree in 299 leading cells.
std::vector<std::string> Repeated(std::size_t cells, const std::string& text, const std::string& last)
{
    std::vector<std::string> row(cells, text);
    row.back() = last;
    return row;
}

} // namespace

class GridCellsLent : public testing::TestWithParam<LentCase> {};

TEST_P(GridCellsLent, EveryRowKeepsItsTexts)
{
    // The row district, office, street, 1 takes 4 offset bytes and 21 text bytes, so two such rows
    // holding all their cells do not fit in one chunk of 40 bytes.
    for (const std::size_t chunkBytes : {kHugePageBytes, std::size_t{40}}) {
        SCOPED_TRACE(chunkBytes);
        GridCells cells(chunkBytes);
        Reference reference;
        std::size_t columns = 0;
        int index = 0;
        for (const Step& step : GetParam().steps) {
            Apply(step, cells, reference);
            for (const auto& row : reference) {
                // One column beyond the widest row so far, and never reduced: rows of four cells
                // give five columns, and after ColumnsOf(2) it is still five, so the columns cut
                // away are compared too.
                columns = std::max(columns, row.size() + 1);
            }
            ExpectSame(cells, reference, columns, index++);
            // A fatal failure inside ExpectSame ends only that function, so the test has to stop
            // the steps itself.
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
    }
}

// In the first case rows 1 and 2 take three cells from row 0. Rewriting cell 0 of row 0 must leave
// both reading "district", so row 1 takes over the old texts; the next write changes row 1, by
// then the lender of row 2, and the last one changes row 2, which has no row below it.
INSTANTIATE_TEST_SUITE_P(
    Table, GridCellsLent,
    testing::Values(
        LentCase{"a lent cell rewritten in its lender, then in the row that took over",
                 {AppendOf({"district", "office", "street", "1"}), AppendOf({"district", "office", "street", "2"}),
                  AppendOf({"district", "office", "street", "3"}), WriteOf(0, 0, "other district"),
                  WriteOf(1, 1, "other office"), WriteOf(2, 2, "other street")}},
        LentCase{"a lender's own cell rewritten",
                 {AppendOf({"district", "office", "street", "1"}), AppendOf({"district", "office", "street", "2"}),
                  WriteOf(3, 0, "10"), WriteOf(4, 0, "beyond its cells")}},
        LentCase{"a taker's lent cell rewritten, then its lender",
                 {AppendOf({"district", "office", "street", "1"}), AppendOf({"district", "office", "street", "2"}),
                  AppendOf({"district", "office", "street", "3"}), WriteOf(1, 1, "other office"),
                  WriteOf(0, 1, "other district"), WriteOf(2, 0, "other street"), WriteOf(0, 2, "")}},
        LentCase{"the row taking over took fewer cells than a row below it",
                 {AppendOf({"district", "office", "street", "1"}), AppendOf({"district", "office", "street", "2"}),
                  WriteOf(1, 1, "other office"), AppendOf({"district", "office", "street", "3"}),
                  WriteOf(0, 0, "other district"), WriteOf(1, 1, "office again"), WriteOf(2, 1, "street again")}},
        LentCase{"rows dropped from the end, then appended again",
                 {AppendOf({"district", "office", "1"}), AppendOf({"district", "office", "2"}),
                  AppendOf({"district", "office", "3"}), RowsOf(2), AppendOf({"district", "office", "4"}),
                  RowsOf(1), AppendOf({"district", "office", "5"}), WriteOf(0, 0, "x"), RowsOf(0),
                  AppendOf({"district", "office", "6"})}},
        LentCase{"columns cut through the lent cells",
                 {AppendOf({"district", "office", "street", "1"}), AppendOf({"district", "office", "street", "2"}),
                  AppendOf({"district", "office", "other", "3"}), ColumnsOf(2), WriteOf(0, 0, "x"),
                  AppendOf({"x", "office"}), ColumnsOf(1), WriteOf(0, 1, "y"), ColumnsOf(0),
                  AppendOf({"x", "office"})}},
        LentCase{"own texts that need two- and four-byte offsets",
                 {AppendOf({"district", "office", "1"}), AppendOf({"district", "office", Long(300, 'a')}),
                  AppendOf({"district", "office", Long(70000, 'b'), "c"}), WriteOf(0, 0, Long(256, 'd')),
                  WriteOf(1, 1, "e"), AppendOf({Long(256, 'd'), "office", "f"})}},
        LentCase{"a lender whose texts need four-byte offsets",
                 {AppendOf({Long(70000, 'a'), "1"}), AppendOf({Long(70000, 'a'), "2"}), AppendOf({Long(70000, 'a'), "3"}),
                  WriteOf(1, 0, "4"), WriteOf(0, 1, "b")}},
        LentCase{"more equal leading cells than a row may take",
                 {AppendOf(Repeated(300, "same", "1")), AppendOf(Repeated(300, "same", "2")),
                  AppendOf(Repeated(300, "same", "3")), WriteOf(10, 0, "w"), WriteOf(280, 1, "u"),
                  WriteOf(254, 2, "v"), WriteOf(299, 0, "t")}},
        LentCase{"more rows than take cells from one", LongRun(2 * GridCells::kMostTakers + 10)},
        LentCase{"every cell of a row repeated",
                 {AppendOf({"a long text", "another long text"}), AppendOf({"a long text", "another long text"}),
                  AppendOf({"a long text", "another long text"}), WriteOf(1, 1, "x"), WriteOf(0, 0, "y"),
                  WriteOf(2, 2, "z")}},
        LentCase{"empty rows between runs",
                 {AppendOf({"district", "office", "1"}), RowsOf(3), AppendOf({"district", "office", "2"}),
                  AppendOf({"district", "office", "3"}), WriteOf(0, 1, "filled"), WriteOf(0, 3, "x")}},
        LentCase{"the second row of a street starts a run of its own",
                 {AppendOf({"district", "office", "street", "1"}), AppendOf({"district", "office", "street", "2"}),
                  AppendOf({"district", "office", "lane", "1"}), AppendOf({"district", "office", "lane", "2"}),
                  AppendOf({"district", "office", "lane", "3"}), WriteOf(2, 3, "road"), WriteOf(0, 0, "x"),
                  WriteOf(1, 2, "y")}}),
    [](const testing::TestParamInfo<LentCase>& tested) { return "case" + std::to_string(tested.index); });

namespace {

struct BytesCase {
    const char* what;
    std::vector<std::vector<std::string>> rows;
    std::size_t bytes;
};

// Ten bytes outweigh the four of a link, so repeating this text is worth sharing.
const std::string kTen = "0123456789";

// The last cell differs from the one in the row above, so exactly three cells repeat. Street(100)
// costs 4 + 35 bytes for the first row and 4 + 1 + 1 for each of the 99 others, 633 in all.
std::vector<std::vector<std::string>> Street(std::size_t houses)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t house = 0; house < houses; ++house) {
        rows.push_back({kTen, kTen, kTen, house == 0 ? "first" : std::to_string(house % 10)});
    }
    return rows;
}

} // namespace

class GridCellsLentBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(GridCellsLentBytes, StoresRepeatedCellsOnce)
{
    GridCells cells;
    for (const auto& row : GetParam().rows) {
        cells.AppendRow(row);
    }
    // An exact sum, not a limit, so a link that does not pay shows as well. In the one-byte case
    // the second row holds 2 + 4 bytes; taking "a" from above would need 4 + 1 + 3.
    EXPECT_EQ(cells.ArenaBytes(), GetParam().bytes);
    ExpectSame(cells, GetParam().rows, 5, 0);
}

// A row holding its cells takes one offset byte per cell and its texts; a taking row a four-byte
// link, then the same for the cells it holds itself.
INSTANTIATE_TEST_SUITE_P(
    Table, GridCellsLentBytes,
    testing::Values(
        BytesCase{"a street's houses take its cells from the first", Street(100), (4 + 35) + 99 * (4 + 1 + 1)},
        BytesCase{"a street longer than a run", Street(GridCells::kMostTakers + 2),
                  (4 + 35) + GridCells::kMostTakers * (4 + 1 + 1) + (4 + 31)},
        BytesCase{"a one-byte repeat is not worth a link", {{"a", "xyz"}, {"a", "uvw"}}, 2 * (2 + 4)},
        BytesCase{"the next street's first house takes the district and office, its second starts a run",
                  {{kTen, kTen, "street one", "1"},
                   {kTen, kTen, "street one", "2"},
                   {kTen, kTen, "street two", "1"},
                   {kTen, kTen, "street two", "2"},
                   {kTen, kTen, "street two", "3"}},
                  (4 + 31) + (4 + 1 + 1) + (4 + 2 + 11) + (4 + 31) + (4 + 1 + 1)},
        BytesCase{"a row below an empty row holds its cells", {{kTen, "1"}, {}, {kTen, "2"}, {kTen, "3"}},
                  (2 + 11) + 0 + (2 + 11) + (4 + 1 + 1)}),
    [](const testing::TestParamInfo<BytesCase>& tested) { return "case" + std::to_string(tested.index); });

TEST(GridCells, RewritesAmongTakingRowsSurviveCompactions)
{
    // Enough rewrites to force compactions while rows take cells from others.
    GridCells cells;
    Reference reference;
    for (int row = 0; row < 3000; ++row) {
        reference.push_back({Long(40, 'a'), Long(40, 'b'), std::to_string(row)});
        cells.AppendRow(reference.back());
    }
    // 429 rows get a first cell of their own while column 1 stays equal throughout. The rows
    // between them must keep their old texts, whichever row held these before.
    for (std::size_t row = 0; row < 3000; row += 7) {
        cells.Set(0, row, "lender " + std::to_string(row));
        reference[row][0] = "lender " + std::to_string(row);
    }
    ExpectSame(cells, reference, 3, 0);
}

class GridChunkMemory : public testing::TestWithParam<std::size_t> {};

// The first and last bytes are written and read back to show that the full size can be used. With
// a size of 1 they would be the same byte and the first check would fail, so the smallest case is
// 2.
TEST_P(GridChunkMemory, EveryByteCanBeWrittenAndHugeChunksAreAligned)
{
    const std::size_t size = GetParam();
    const ChunkBytes chunk = AllocateChunk(size);
    ASSERT_NE(chunk.get(), nullptr);
    chunk.get()[0] = 'a';
    chunk.get()[size - 1] = 'z';
    EXPECT_EQ(chunk.get()[0], 'a');
    EXPECT_EQ(chunk.get()[size - 1], 'z');
    // A huge page can back only memory aligned to its size, so from that size on the start must be
    // a multiple of it.
    if (size >= kHugePageBytes) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.get()) % kHugePageBytes, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GridChunkMemory,
                         testing::Values(std::size_t{2}, GridCells::kFirstChunkBytes, kHugePageBytes - 1, kHugePageBytes,
                                         kHugePageBytes + 1, 3 * kHugePageBytes));
