#pragma once

#include "store/level.h"
#include "store/record_file.h"

class ListBox;

// Refills `list` with the keys (names; for houses the numbers) along the chain from `head`,
// exactly as stored and in chain order, with no selection. An empty chain leaves the file
// alone; otherwise the file is opened and closed here.
void ShowChainInList(RecordFile& file, Slot head, ListBox* list, Level level);
