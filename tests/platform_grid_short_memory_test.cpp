// Memory running out when the grid needs a new chunk: for an appended row, a prefix, or the last
// row laid out anew. The grid must stay as it was, every row with its texts, and go on working
// once memory is had again. This program gives the grid chunk memory of its own that fails on
// demand, in place of the platform's.

#include "platform/grid_cells.h"
#include "platform/grid_cells_memory.h"
#include "tests/grid_cells_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// How many more chunks may be had; negative: any number.
int chunksLeft = -1;

} // namespace

void FreeChunk::operator()(char* bytes) const { std::free(bytes); }

ChunkBytes AllocateChunk(std::size_t size)
{
    if (chunksLeft == 0) {
        throw std::bad_alloc();
    }
    if (chunksLeft > 0) {
        --chunksLeft;
    }
    void* bytes = std::malloc(size);
    if (bytes == nullptr) {
        throw std::bad_alloc();
    }
    return ChunkBytes(static_cast<char*>(bytes));
}

namespace {

constexpr std::size_t kChunkBytes = 256; // many chunks, so that the next one is needed soon

// A grid beside its plain picture: a heading row, then streets whose houses share the street's
// cells, some houses changed.
class ShortMemoryGrid {
public:
    ShortMemoryGrid() : cells_(kChunkBytes)
    {
        Append({"district", "office", "street", "house"});
        for (std::size_t street = 0; street < 20; ++street) {
            AddPrefix({"district", "office " + std::to_string(street / 5), "street " + std::to_string(street)});
            for (std::size_t house = 0; house < 10; ++house) {
                AppendShared({"house " + std::to_string(house)});
            }
        }
        for (std::size_t row = 1; row < reference_.size(); row += 13) {
            Set(row % 4, row, "changed " + std::to_string(row));
        }
    }

    void Append(const std::vector<std::string>& cells)
    {
        cells_.AppendRow(cells);
        reference_.push_back(cells);
    }
    void AddPrefix(const std::vector<std::string>& cells)
    {
        cells_.AddPrefix(cells);
        prefixes_.push_back(cells);
    }
    void AppendShared(const std::vector<std::string>& rest)
    {
        const auto prefix = static_cast<GridCells::PrefixId>(prefixes_.size() - 1);
        cells_.AppendRow(prefix, rest);
        std::vector<std::string> row = prefixes_.back();
        row.insert(row.end(), rest.begin(), rest.end());
        reference_.push_back(row);
    }
    void Set(std::size_t column, std::size_t row, const std::string& text)
    {
        cells_.Set(column, row, text);
        reference_[row][column] = text;
    }
    std::size_t LastRow() const { return reference_.size() - 1; }

    void ExpectEveryCell(int step) const
    {
        ExpectSame(cells_, reference_, 5, step);
        EXPECT_EQ(cells_.Prefixes(), prefixes_.size()) << "step " << step;
    }

private:
    GridCells cells_;
    Reference reference_;
    Reference prefixes_;
};

struct GrowthCase {
    const char* what;
    // One more step of growth, with texts longer at each step.
    void (*grow)(ShortMemoryGrid& grid, int step);
};

std::string TextOf(int step) { return "text " + std::to_string(step) + std::string(static_cast<std::size_t>(step) * 3, 'x'); }

} // namespace

class GridCellsShortOfMemory : public testing::TestWithParam<GrowthCase> {};

TEST_P(GridCellsShortOfMemory, AGrowthWithoutMemoryLeavesTheGridAsItWas)
{
    ShortMemoryGrid grid;
    grid.ExpectEveryCell(-1);
    chunksLeft = 0;
    int step = 0;
    bool ranOut = false;
    for (; step < 200 && !ranOut; ++step) {
        try {
            GetParam().grow(grid, step);
        } catch (const std::bad_alloc&) {
            ranOut = true;
        }
        grid.ExpectEveryCell(step);
    }
    chunksLeft = -1;
    ASSERT_TRUE(ranOut) << "no growth needed a new chunk";
    GetParam().grow(grid, step);
    grid.ExpectEveryCell(step);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GridCellsShortOfMemory,
    testing::Values(
        GrowthCase{"an appended row", [](ShortMemoryGrid& grid, int step) { grid.Append({TextOf(step), "b"}); }},
        GrowthCase{"an appended row sharing a prefix",
                   [](ShortMemoryGrid& grid, int step) { grid.AppendShared({TextOf(step)}); }},
        GrowthCase{"a prefix",
                   [](ShortMemoryGrid& grid, int step) { grid.AddPrefix({"district", TextOf(step)}); }},
        GrowthCase{"the last row's own cell rewritten longer",
                   [](ShortMemoryGrid& grid, int step) { grid.Set(3, grid.LastRow(), TextOf(step)); }},
        GrowthCase{"the last row's shared cell rewritten longer",
                   [](ShortMemoryGrid& grid, int step) { grid.Set(1, grid.LastRow(), TextOf(step)); }}),
    [](const testing::TestParamInfo<GrowthCase>& tested) { return "case" + std::to_string(tested.index); });
