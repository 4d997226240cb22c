#pragma once

#include "store/file_system.h"
#include "tools/level_counts.h"
#include "tools/progress_line.h"

#include <ostream>
#include <string>

enum class ExportFormat { Csv, Json };

// Writes every entry of the database at `path` and returns how many of each level. Throws
// ToolError when `path` is not a database, and the store's errors when a chain is damaged.
LevelCounts ExportDatabase(const std::string& path, ExportFormat format, std::ostream& out,
                           const ProgressReport& progress = {}, FileSystem& system = RealFileSystem());

// The same into a file, which is replaced only once the whole export is written: a failed
// export leaves an existing file as it was, and a finished one is on the disk. Refuses a file
// of the database itself. Failures name `outputPath`, never the temporary file beside it.
LevelCounts ExportDatabaseToFile(const std::string& path, ExportFormat format, const std::string& outputPath,
                                 const ProgressReport& progress = {}, FileSystem& system = RealFileSystem());
