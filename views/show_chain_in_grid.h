#pragma once

#include "store/level.h"
#include "store/record_file.h"

class StringGrid;

// Rebuilds the detail grid from a chain: the level's headings in row 0, one row per record
// below in chain order, every column at the level's width. The file must be open unless the
// chain is empty; it is left open. The current row is the caller's to set.
void ShowChainInGrid(RecordFile& file, Slot head, StringGrid* grid, Level level);
