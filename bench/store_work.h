#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "store/selection.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// The store part of the window's reads, as its handlers do them without the widgets: the
// texts are read into strings and dropped.

// Closes those of the four files that are open.
void CloseOpenFiles(FileSet& files);

// "Открыть": the root, then the district names.
void OpenInStore(FileSet& files);
// A click on the list of `level` at the end of `path` (one selection per level down to it):
// the level's chain with every value field, and the names of the next level's chain.
void ClickInStore(FileSet& files, Level level, std::span<const Selected> path);

// The selection of one entry in the middle of each level's list, from the district down.
std::vector<Selected> MiddlePath(const FileNames& names);

// Where the entry `path` ends with lies (a branch level only).
Slot SlotOfSelected(FileSet& files, Level level, std::span<const Selected> path);
// The selection of the entry of `level` that carries `key`, in the chain under `parents`.
Selected SelectionOfKey(FileSet& files, Level level, std::span<const Selected> parents, const std::string& key);

// How many entries hang below one entry of each level, districts first (houses: none).
using Fanout = std::array<int, kLevelCount>;
// Fills the entry at `slot` of `level` with `fanout` children per entry down to the houses,
// through the store's add.
void BuildSubtree(FileSet& files, Level level, Slot slot, const Fanout& fanout);
