#pragma once

#include "platform/grid_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The plain picture of a grid, to compare the compact store against.
using Reference = std::vector<std::vector<std::string>>;

// Every cell of the first `columns` columns, missing ones read as empty.
inline void ExpectSame(const GridCells& cells, const Reference& reference, std::size_t columns, int step)
{
    ASSERT_EQ(cells.Rows(), reference.size()) << "step " << step;
    for (std::size_t row = 0; row < reference.size(); ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const std::string expected = column < reference[row].size() ? reference[row][column] : std::string();
            ASSERT_EQ(cells.Cell(column, row), expected) << "step " << step << " cell " << column << "," << row;
        }
    }
}
