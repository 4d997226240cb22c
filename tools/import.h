#pragma once

#include "tools/town_store.h"

#include <string>

// Makes a new database at `databasePath` from a json or csv file as export writes it (json
// when its first character, after a byte-order mark and blanks, is "{"). Every text is checked
// before the first file is created; a failure while writing removes the new files again.
// Throws ToolError when any file of the new database exists, or for input that cannot be
// stored as given. Returns the entries imported per level.
LevelCounts ImportTown(const std::string& inputPath, const std::string& databasePath,
                       const ProgressReport& progress = {});
