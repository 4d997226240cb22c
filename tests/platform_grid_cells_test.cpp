#include "platform/grid_cells.h"
#include "tests/sampled_loops.h"
#include "tests/grid_cells_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::string RandomText(std::mt19937& random)
{
    // Empty, short, and long enough for rows past 255 text bytes; every byte value may occur.
    static const std::size_t lengths[] = {0, 1, 3, 15, 127, 128, 254, 300};
    std::string text(lengths[random() % std::size(lengths)], '\0');
    for (char& byte : text) {
        byte = static_cast<char>(random() % 256);
    }
    return text;
}

std::vector<std::string> RandomRow(std::mt19937& random, std::size_t columns)
{
    std::vector<std::string> row(random() % (columns + 1));
    for (std::string& text : row) {
        text = RandomText(random);
    }
    return row;
}

// Random appends, cell writes, row counts and column cuts, each step checked against a plain
// table. Appends happen only when `appendShare` of 100 says so; `sharedShare` of 100 appended
// rows share a prefix: a new one, the last one added or an older one still to be had.
void RunRandomEdits(GridCells& cells, unsigned seed, unsigned appendShare, unsigned sharedShare = 0)
{
    std::mt19937 random(seed);
    Reference reference;
    // The cells of the prefixes rows may share, cut as the grid's columns were.
    Reference prefixes;
    std::size_t columns = 6;
    const int steps = LoopsSampled() ? 5000 : 20000;
    for (int step = 0; step < steps; ++step) {
        const auto choice = static_cast<unsigned>(random() % 100);
        if (choice < appendShare) {
            std::vector<std::string> row = RandomRow(random, columns);
            if (random() % 100 < sharedShare) {
                if (prefixes.empty() || random() % 4 == 0) {
                    prefixes.push_back(RandomRow(random, columns));
                    ASSERT_EQ(cells.AddPrefix(prefixes.back()), prefixes.size() - 1) << "step " << step;
                }
                const auto prefix = static_cast<GridCells::PrefixId>(
                    random() % 3 == 0 ? random() % prefixes.size() : prefixes.size() - 1);
                cells.AppendRow(prefix, row);
                row.insert(row.begin(), prefixes[prefix].begin(), prefixes[prefix].end());
            } else {
                cells.AppendRow(row);
            }
            reference.push_back(row);
        } else if (choice < 75 && !reference.empty()) {
            const std::size_t row = random() % reference.size();
            const std::size_t column = random() % columns;
            const std::string text = RandomText(random);
            cells.Set(column, row, text);
            if (reference[row].size() <= column) {
                reference[row].resize(column + 1);
            }
            reference[row][column] = text;
        } else if (choice < 97) {
            const std::size_t rows = random() % 60;
            cells.SetRows(rows);
            reference.resize(rows);
            // Prefixes go only with the rows that alone could share them, the last added first.
            ASSERT_LE(cells.Prefixes(), prefixes.size()) << "step " << step;
            prefixes.resize(cells.Prefixes());
        } else {
            columns = 1 + random() % 8;
            cells.KeepColumns(columns);
            for (auto* table : {&reference, &prefixes}) {
                for (auto& row : *table) {
                    row.resize(std::min(row.size(), columns));
                }
            }
        }
        ExpectSame(cells, reference, columns, step);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

} // namespace

TEST(GridCells, RandomEditsMatchAPlainTable)
{
    GridCells cells;
    RunRandomEdits(cells, 20240611, 0);
}

// Rows sharing prefixes read their cells from them; every rewrite, drop and column cut must
// leave each row reading what it held.
TEST(GridCells, RandomEditsOfRowsSharingPrefixesMatchAPlainTable)
{
    for (const std::size_t chunkBytes : {kHugePageBytes, std::size_t{64}, std::size_t{4096}}) {
        SCOPED_TRACE(chunkBytes);
        GridCells cells(chunkBytes);
        RunRandomEdits(cells, 7 + static_cast<unsigned>(chunkBytes), 45, 80);
    }
}

// Chunks far smaller than the default put rows on both sides of chunk boundaries, and rows
// longer than a chunk into chunks of their own.
TEST(GridCells, RandomAppendsAndEditsOverSmallChunksMatchAPlainTable)
{
    for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{64}, std::size_t{700}, std::size_t{4096}}) {
        SCOPED_TRACE(chunkBytes);
        GridCells cells(chunkBytes);
        RunRandomEdits(cells, static_cast<unsigned>(chunkBytes), 30);
    }
}

TEST(GridCells, RowsAppendedAtTheEndLeaveNoOldBytes)
{
    GridCells cells;
    for (std::size_t row = 0; row < 1000; ++row) {
        cells.SetRows(row + 1);
        for (std::size_t column = 0; column < 4; ++column) {
            cells.Set(column, row, "abc");
        }
    }
    // Each cell is one length byte and three text bytes.
    EXPECT_EQ(cells.HeldBytes(), 1000u * 4u * 4u);
}

TEST(GridCells, ARowRewrittenAtTheEndOfAFullChunkStaysInIt)
{
    GridCells cells(100);
    cells.AppendRow(std::vector<std::string>{std::string(99, 'a')});
    cells.Set(0, 0, std::string(99, 'b'));
    EXPECT_EQ(cells.Chunks(), 1u);
    EXPECT_EQ(cells.HeldBytes(), 100u);
    EXPECT_EQ(cells.Cell(0, 0), std::string(99, 'b'));
}

TEST(GridCells, RewritingAnEarlyRowOverAndOverKeepsTheBytesBounded)
{
    GridCells cells;
    cells.SetRows(2000);
    for (std::size_t row = 0; row < 2000; ++row) {
        cells.Set(0, row, std::string(20, 'x'));
    }
    const std::size_t live = cells.HeldBytes();
    // A heading row rewritten for every appended row holds bytes of its own, rewritten each time.
    for (int round = 0; round < 100000; ++round) {
        cells.Set(0, 0, round % 2 == 0 ? "heading one" : "heading two");
    }
    EXPECT_LT(cells.HeldBytes(), 2 * live);
    EXPECT_EQ(cells.Cell(0, 0), "heading two");
    EXPECT_EQ(cells.Cell(0, 1999), std::string(20, 'x'));
}

TEST(GridCells, DroppingAllButOneRowGivesTheBytesBack)
{
    GridCells cells;
    cells.SetRows(100000);
    for (std::size_t row = 0; row < 100000; ++row) {
        cells.Set(1, row, "some text");
    }
    cells.SetRows(1);
    EXPECT_EQ(cells.Cell(1, 0), "some text");
    EXPECT_EQ(cells.Cell(0, 0), "");
    EXPECT_LE(cells.HeldBytes(), 11u);
}

namespace {

// Rows appended to a store of 100-byte chunks, and how many chunks they should take.
struct AppendCase {
    const char* what;
    std::vector<std::vector<std::string>> rows;
    std::size_t chunks;
};

std::string Text(std::size_t length, char fill) { return std::string(length, fill); }

} // namespace

class GridCellsAppend : public testing::TestWithParam<AppendCase> {};

TEST_P(GridCellsAppend, KeepsEveryCellAndStartsChunksOnlyWhenARowDoesNotFit)
{
    GridCells cells(100);
    const auto& rows = GetParam().rows;
    for (const auto& row : rows) {
        cells.AppendRow(row);
    }
    EXPECT_EQ(cells.Chunks(), GetParam().chunks);
    ExpectSame(cells, rows, 4, 0);
    // A cell written later gives its row bytes of its own; every other row stays readable.
    cells.Set(0, 0, "moved");
    Reference expected = rows;
    expected[0].resize(std::max<std::size_t>(expected[0].size(), 1));
    expected[0][0] = "moved";
    ExpectSame(cells, expected, 4, 1);
    cells.SetRows(0);
    EXPECT_EQ(cells.Chunks(), 0u);
    EXPECT_EQ(cells.HeldBytes(), 0u);
}

// A row of n cells whose texts total at most 255 bytes takes n offset bytes before its texts.
INSTANTIATE_TEST_SUITE_P(
    Table, GridCellsAppend,
    testing::Values(
        AppendCase{"rows without cells take no chunk", {{}, {}, {}}, 0},
        AppendCase{"empty cells still take their offsets", {{"", "", ""}, {}}, 1},
        AppendCase{"two rows that fill a chunk exactly", {{Text(49, 'a')}, {Text(48, 'b'), ""}}, 1},
        AppendCase{"one byte more starts the next chunk", {{Text(49, 'a')}, {Text(49, 'b'), ""}}, 2},
        AppendCase{"a row longer than a chunk takes one of its own",
                   {{"x"}, {Text(100, 'a'), Text(100, 'b')}, {"y"}},
                   3},
        AppendCase{"texts of 255 bytes keep one-byte offsets", {{Text(200, 'a'), Text(55, 'b')}, {"z"}}, 2},
        AppendCase{"256 bytes need two-byte offsets", {{Text(200, 'a'), Text(56, 'b'), "", "c"}}, 1},
        AppendCase{"65,536 bytes need four-byte offsets",
                   {{Text(65534, 'a'), "b", "", "c"}, {"after"}, {Text(65535, 'd')}},
                   3}),
    [](const testing::TestParamInfo<AppendCase>& tested) { return "case" + std::to_string(tested.index); });

class GridChunkMemory : public testing::TestWithParam<std::size_t> {};

TEST_P(GridChunkMemory, EveryByteCanBeWrittenAndHugeChunksAreAligned)
{
    const std::size_t size = GetParam();
    const ChunkBytes chunk = AllocateChunk(size);
    ASSERT_NE(chunk.get(), nullptr);
    chunk.get()[0] = 'a';
    chunk.get()[size - 1] = 'z';
    EXPECT_EQ(chunk.get()[0], 'a');
    EXPECT_EQ(chunk.get()[size - 1], 'z');
    if (size >= kHugePageBytes) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.get()) % kHugePageBytes, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GridChunkMemory,
                         testing::Values(std::size_t{2}, GridCells::kFirstChunkBytes, kHugePageBytes - 1, kHugePageBytes,
                                         kHugePageBytes + 1, 3 * kHugePageBytes));
