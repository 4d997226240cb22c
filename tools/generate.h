#pragma once

#include "store/file_system.h"
#include "tools/level_counts.h"
#include "tools/progress_line.h"

#include <string>

// Told now and then how many houses are written, and the total.
using GenerateProgress = ProgressReport;

// Makes a new database at `path` holding a synthetic town of exactly `houses` houses, the
// same town for the same seed: tens of offices per district, tens of streets per office, tens
// of houses per street, every chain sorted by key. Each file is written in one pass in slot
// order. Throws ToolError when a file of the database exists or `houses` is out of range;
// a failure while writing removes the new files again. Returns the entries written per level;
// the files are on the disk then.
LevelCounts GenerateTown(const std::string& path, long houses, unsigned seed, const GenerateProgress& progress = {},
                         FileSystem& system = RealFileSystem());
