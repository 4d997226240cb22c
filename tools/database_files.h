#pragma once

#include "store/file_set.h"

#include <string>

// An existing database: the four files named from `path` and opened for reading and writing.
// Throws ToolError when `path` is not a database: a file of the set is missing or is not a
// regular file, the district file holds fewer than its two reserved records (header and
// root), or the chosen file is its own sibling (a chosen "town.wec").
void OpenDatabase(const std::string& path, FileSet& files);

// A database still to be made: names the four files of `path` and creates none. Throws
// ToolError when any of the four exists already or the chosen file is its own sibling.
void NameNewDatabase(const std::string& path, FileSet& files);

// Closes and removes the four files of a new database whose making failed part-way.
void RemoveNewDatabase(FileSet& files);
