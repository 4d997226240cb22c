#pragma once

#include "store/database_check.h"
#include "store/file_system.h"
#include "store/level.h"
#include "store/slot.h"
#include "tools/progress_line.h"

#include <ostream>
#include <string>

// Reads the four files of the database at `path` and verifies every chain: links inside
// their files, no loops, no slot on two chains, live chains in ascending key order, the free
// chains ending; and whole records with the reserved ones present. Linear in the files' size.
// Throws ToolError when `path` is not a database. Reports progress by the slots met on chains.
CheckReport CheckDatabase(const std::string& path, const ProgressReport& progress = {},
                          FileSystem& system = RealFileSystem());

// One line per problem ("file: slot N: what"), then the summary line.
void WriteCheckReport(const CheckReport& report, std::ostream& out);
