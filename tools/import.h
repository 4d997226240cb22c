#pragma once

#include "store/file_system.h"
#include "tools/town_store.h"

#include <cstdint>
#include <string>

// The largest input an import reads: far above the export of any real town.
inline constexpr std::uint64_t kImportInputLimit = std::uint64_t{1} << 30;

// Makes a new database at `databasePath` from a json or csv file as export writes it (json
// when its first character, after a byte-order mark and blanks, is "{"). Every text is checked
// before the first file is created; a failure while writing removes the new files again, and
// on success the files are on the disk. Throws ToolError when any file of the new database
// exists, when the input is not a regular file (it is never read then) or is larger than
// kImportInputLimit, or for input that cannot be stored as given. Returns the entries
// imported per level.
LevelCounts ImportTown(const std::string& inputPath, const std::string& databasePath,
                       const ProgressReport& progress = {}, FileSystem& system = RealFileSystem());
