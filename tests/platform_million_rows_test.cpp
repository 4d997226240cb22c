#include "platform/string_grid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

// A million result rows of eleven cells, the size of a search over a big town, filled as the
// search once did (one more row, the column count and the headings again, then each cell), as
// whole rows (headings once), and as the search does now: whole rows after the cells of their
// street, shared by its houses. They print time and memory and assert no time.
// Run in the optimised build only: under the sanitizers they take minutes and find no more than
// the smaller grid tests do.

namespace {

long ResidentKib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

void Settle() { QCoreApplication::processEvents(); }

// Fills a grid of 1,000,000 result rows of 11 cells with `fill`, prints the time and memory
// it took, and checks the rows are all there. Measures; asserts no time.
void FillAMillionRows(const char* label, const std::function<void(StringGrid&, int)>& fill)
{
    constexpr int kRows = 1000000;
    StringGrid grid;
    grid.resize(561, 457);
    const long residentBefore = ResidentKib();
    QElapsedTimer timer;
    timer.start();
    fill(grid, kRows);
    const qint64 fillMs = timer.elapsed();
    Settle();
    const qint64 totalMs = timer.elapsed();
    const long residentAfter = ResidentKib();
    std::printf("[ measure  ] 1,000,000 %s x 11 cells: fill %lld ms, view update %lld ms, "
                "cell texts %zu bytes, resident memory +%ld KiB\n",
                label, static_cast<long long>(fillMs), static_cast<long long>(totalMs - fillMs), grid.TextBytes(),
                residentAfter - residentBefore);
    EXPECT_EQ(grid.RowCount(), kRows + 1);
    EXPECT_EQ(grid.model()->rowCount(), kRows + 1);
    EXPECT_EQ(grid.Cell(6, kRows), std::to_string((kRows - 1) % 200));
    EXPECT_EQ(grid.Cell(2, 500000), "\xC6\xDD\xCA-12");
    EXPECT_EQ(grid.Cell(10, 0), "heading 10");
}

} // namespace

TEST(StringGrid, AMillionRowsFill)
{
    FillAMillionRows("rows", [](StringGrid& grid, int rows) {
        grid.SetRowCount(0);
        for (int match = 0; match < rows; ++match) {
            const int row = grid.RowCount();
            grid.SetRowCount(row + 1);
            grid.SetColCount(11);
            for (int col = 0; col < 11; ++col) {
                grid.SetCell(col, 0, "heading " + std::to_string(col));
            }
            const std::string number = std::to_string(match % 200);
            grid.SetCell(0, row, "\xD6\xE5\xED\xF2\xF0\xE0\xEB\xFC\xED\xFB\xE9"); // district
            grid.SetCell(1, row, "5");
            grid.SetCell(2, row, "\xC6\xDD\xCA-12"); // office
            grid.SetCell(3, row, "1200000");
            grid.SetCell(4, row, "\xCB\xE5\xED\xE8\xED\xE0"); // street
            grid.SetCell(5, row, "1500");
            grid.SetCell(6, row, number);
            grid.SetCell(7, row, "\xEF\xE0\xED\xE5\xEB\xFC\xED\xFB\xE9"); // kind
            grid.SetCell(8, row, "1975");
            grid.SetCell(9, row, "120");
            grid.SetCell(10, row, "9");
        }
    });
}

TEST(StringGrid, AMillionAppendedRows)
{
    FillAMillionRows("appended rows", [](StringGrid& grid, int rows) {
        grid.SetRowCount(0);
        grid.SetColCount(11);
        for (int col = 0; col < 11; ++col) {
            grid.SetCell(col, 0, "heading " + std::to_string(col));
        }
        std::array<std::string, 11> row = {"\xD6\xE5\xED\xF2\xF0\xE0\xEB\xFC\xED\xFB\xE9", "5", "\xC6\xDD\xCA-12",
                                           "1200000", "\xCB\xE5\xED\xE8\xED\xE0", "1500", "",
                                           "\xEF\xE0\xED\xE5\xEB\xFC\xED\xFB\xE9", "1975", "120", "9"};
        for (int match = 0; match < rows; ++match) {
            row[6] = std::to_string(match % 200);
            grid.AppendRow(row);
        }
    });
}

TEST(StringGrid, AMillionRowsSharingTheirStreetsCells)
{
    FillAMillionRows("rows sharing their street's cells", [](StringGrid& grid, int rows) {
        grid.SetRowCount(0);
        grid.SetColCount(11);
        for (int col = 0; col < 11; ++col) {
            grid.SetCell(col, 0, "heading " + std::to_string(col));
        }
        // Streets of 25 houses, about as many as a street of a generated town has.
        const std::array<std::string, 6> street = {"\xD6\xE5\xED\xF2\xF0\xE0\xEB\xFC\xED\xFB\xE9", "5",
                                                   "\xC6\xDD\xCA-12", "1200000",
                                                   "\xCB\xE5\xED\xE8\xED\xE0", "1500"};
        std::array<std::string, 5> house = {"", "\xEF\xE0\xED\xE5\xEB\xFC\xED\xFB\xE9", "1975", "120", "9"};
        StringGrid::Prefix prefix = 0;
        for (int match = 0; match < rows; ++match) {
            if (match % 25 == 0) {
                prefix = grid.SharePrefix(street);
            }
            house[0] = std::to_string(match % 200);
            grid.AppendRow(prefix, house);
        }
    });
}
