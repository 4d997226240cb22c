#pragma once

#include "store/file_set.h"
#include "tools/town.h"

// Creates the four named files and adds every entry of `town` with the store's own routines:
// allocate a slot, write the record, link it into its chain in key order, store the head.
// Each chain's entries are added last to first, so that equal keys keep their given order
// and a chain given sorted comes out exactly as given.
void WriteTown(const Town& town, FileSet& files);
