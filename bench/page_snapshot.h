#pragma once

#include "store/level.h"

#include <QStringList>

#include <array>
#include <vector>

class TForm1;

// What the window's page of the lists shows: each list's texts and selected row, and the
// detail grid's headings, rows, column width and current cell (view rows, headings apart).
struct PageSnapshot {
    std::array<QStringList, kLevelCount> lists;
    std::array<int, kLevelCount> selected{};
    QStringList headings;
    std::vector<QStringList> rows;
    int columnWidth = 0;
    int currentRow = -1;
    int currentColumn = -1;
};

PageSnapshot SnapshotOf(TForm1& form);
