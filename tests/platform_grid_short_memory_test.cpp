// Memory running out while the grid lays its rows out anew to drop the bytes rewrites left
// behind: every row must keep its texts, and the grid must go on working once memory is had
// again. This program gives the grid chunk memory of its own that fails on demand, in place of
// the platform's.

#include "platform/grid_cells.h"
#include "platform/grid_cells_memory.h"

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

constexpr std::size_t kRows = 200;
constexpr std::size_t kChunkBytes = 256; // many chunks to lay the rows out in

// Rows of a street's houses: the leading cells repeat, so rows take them from the rows above.
std::vector<std::string> RowAt(std::size_t row)
{
    return {"district", "office " + std::to_string(row / 50), "street " + std::to_string(row / 10),
            "house " + std::to_string(row)};
}

class ShortMemoryGrid {
public:
    ShortMemoryGrid() : cells_(kChunkBytes)
    {
        for (std::size_t row = 0; row < kRows; ++row) {
            expected_.push_back(RowAt(row));
            cells_.AppendRow(expected_.back());
        }
    }

    // Rewrites the last cell of one row after another with a longer text each time; true when
    // that Set laid the rows out anew. A Set that cannot have memory must leave its row as it was.
    bool Rewrite(std::size_t step)
    {
        const std::size_t row = step * 7 % kRows;
        const std::string text = "rewritten " + std::to_string(step) + std::string(step % 40, 'x');
        const std::size_t bytesBefore = cells_.ArenaBytes();
        try {
            cells_.Set(3, row, text);
            expected_[row][3] = text;
        } catch (const std::bad_alloc&) {
        }
        // Laying out anew happens once old bytes outweigh the live ones: the bytes halve at least.
        return cells_.ArenaBytes() * 2 < bytesBefore;
    }

    void ExpectEveryCell(const std::string& trace) const
    {
        for (std::size_t row = 0; row < kRows; ++row) {
            for (std::size_t column = 0; column < expected_[row].size(); ++column) {
                ASSERT_EQ(cells_.Cell(column, row), expected_[row][column]) << trace << ", row " << row;
            }
        }
    }

private:
    GridCells cells_;
    std::vector<std::vector<std::string>> expected_;
};

// The step whose Set lays the rows out anew when memory never runs short.
std::size_t FirstCompactingStep()
{
    chunksLeft = -1;
    ShortMemoryGrid grid;
    for (std::size_t step = 0;; ++step) {
        if (grid.Rewrite(step)) {
            return step;
        }
    }
}

TEST(GridCellsShortOfMemory, RunningOutWhileLayingRowsOutAnewKeepsEveryRow)
{
    const std::size_t compacting = FirstCompactingStep();
    for (int chunks = 0; chunks < 80; ++chunks) {
        const std::string trace = "memory for " + std::to_string(chunks) + " chunks";
        chunksLeft = -1;
        ShortMemoryGrid grid;
        for (std::size_t step = 0; step < compacting; ++step) {
            grid.Rewrite(step);
        }
        chunksLeft = chunks;
        bool compacted = grid.Rewrite(compacting);
        grid.ExpectEveryCell(trace);
        chunksLeft = -1;
        for (std::size_t step = compacting + 1; step < compacting + 200 && !compacted; ++step) {
            compacted = grid.Rewrite(step);
        }
        EXPECT_TRUE(compacted) << trace << ": laid out anew once memory is had";
        grid.ExpectEveryCell(trace + ", then with memory");
    }
    chunksLeft = -1;
}

} // namespace
