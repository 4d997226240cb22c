#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "store/records.h"
#include "store/selection.h"

#include <span>
#include <string>
#include <vector>

// The file work of the commands that change a database, at any level. Each takes the set and
// the entries selected in the level lists (districts first), opens the files it needs, checks
// every selected name against its record before it writes, and closes what it opened. The
// value fields come in record order (a branch: Name, Info; a house: Number first). Each holds
// the database's lock for its whole run (exclusive when it writes, shared when it reads; a
// busy database raises DatabaseBusyError before anything is written). A command that writes is
// all or nothing: it returns once its change is committed to the journal with one flush and
// written in place; a failure before that leaves the files as they were.

// Closes the files of the levels from the districts' down to `level`, in that order.
void CloseDownTo(FileSet& files, Level level);

// Adds an entry with `fields` into the chain under the selected parents (`parents` holds one
// selection per level above `level`). Returns the head of that chain after the add.
Slot AddEntry(FileSet& files, Level level, std::span<const Selected> parents, const std::vector<std::string>& fields);

// Deletes the entry selected at `level` (`path` ends with it) with everything below it.
// Returns the head of its chain afterwards.
Slot DeleteEntry(FileSet& files, Level level, std::span<const Selected> path);

// The value fields of the entry selected at `level` (`path` ends with it).
std::vector<std::string> SelectedEntryFields(FileSet& files, Level level, std::span<const Selected> path);

// Gives the entry selected at `level` (`path` ends with it) the value `fields`, keeping its
// slot and children, and moves it to its place by the new key. Returns the chain's head.
// The house file is left open, as the refresh that follows reads it.
Slot ReplaceEntry(FileSet& files, Level level, std::span<const Selected> path, const std::vector<std::string>& fields);
