#include "platform/grid_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The plain picture of the same grid, to compare the compact store against.
using Reference = std::vector<std::vector<std::string>>;

void ExpectSame(const GridCells& cells, const Reference& reference, std::size_t columns, int step)
{
    ASSERT_EQ(cells.Rows(), reference.size()) << "step " << step;
    for (std::size_t row = 0; row < reference.size(); ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const std::string expected = column < reference[row].size() ? reference[row][column] : std::string();
            ASSERT_EQ(cells.Cell(column, row), expected) << "step " << step << " cell " << column << "," << row;
        }
    }
}

std::string RandomText(std::mt19937& random)
{
    // Empty, short, and long enough for a two-byte length; every byte value may occur.
    static const std::size_t lengths[] = {0, 1, 3, 15, 127, 128, 254, 300};
    std::string text(lengths[random() % std::size(lengths)], '\0');
    for (char& byte : text) {
        byte = static_cast<char>(random() % 256);
    }
    return text;
}

} // namespace

TEST(GridCells, RandomEditsMatchAPlainTable)
{
    std::mt19937 random(20240611);
    GridCells cells;
    Reference reference;
    std::size_t columns = 6;
    for (int step = 0; step < 20000; ++step) {
        const auto choice = random() % 100;
        if (choice < 75 && !reference.empty()) {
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
        } else {
            columns = 1 + random() % 8;
            cells.KeepColumns(columns);
            for (auto& row : reference) {
                if (row.size() > columns) {
                    row.resize(columns);
                }
            }
        }
        ExpectSame(cells, reference, columns, step);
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
    EXPECT_EQ(cells.ArenaBytes(), 1000u * 4u * 4u);
}

TEST(GridCells, RewritingAnEarlyRowOverAndOverKeepsTheArenaBounded)
{
    GridCells cells;
    cells.SetRows(2000);
    for (std::size_t row = 0; row < 2000; ++row) {
        cells.Set(0, row, std::string(20, 'x'));
    }
    const std::size_t live = cells.ArenaBytes();
    // A heading row rewritten for every appended row moves each time; old copies are reclaimed.
    for (int round = 0; round < 100000; ++round) {
        cells.Set(0, 0, round % 2 == 0 ? "heading one" : "heading two");
    }
    EXPECT_LT(cells.ArenaBytes(), 2 * live + 64 * 1024 + 64);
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
    EXPECT_LE(cells.ArenaBytes(), 11u);
}
