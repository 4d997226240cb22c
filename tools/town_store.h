#pragma once

#include "store/file_set.h"
#include "tools/level_counts.h"
#include "tools/progress_line.h"
#include "tools/town.h"
#include "tools/town_table.h"

// Creates the four named files and writes every entry of `town`, each file in one pass in
// slot order. The files hold exactly what adding the entries one at a time with the store's
// routines gives: each chain's entries added last to first, so each takes the next slot at
// the file's end in that order and is linked at its place by key ahead of equal keys; equal
// keys therefore keep their given order. A chain's children are added after the whole chain,
// parent by parent in given order. Returns the entries written per level.
LevelCounts WriteTown(const TownTable& town, FileSet& files, const ProgressReport& progress = {});
LevelCounts WriteTown(const Town& town, FileSet& files, const ProgressReport& progress = {});
