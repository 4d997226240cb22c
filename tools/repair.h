#pragma once

#include "store/file_system.h"
#include "tools/check.h"
#include "tools/level_counts.h"
#include "tools/progress_line.h"

#include <string>
#include <vector>

// What a repair carried over, and the links it did not follow.
struct RepairOutcome {
    LevelCounts salvaged{};
    // One per damaged link: where it is kept and why it was not followed; what lay behind it
    // (the rest of that chain, or a whole child chain) is not in the new database.
    std::vector<Problem> skipped;
};

// Makes a new sound database at `newPath` from every entry of the database at `path` that can
// be reached from the district chain without crossing damage: a link onto a reserved record,
// outside its file, negative, or onto a record met already (a loop, two chains joined) ends
// its chain there. Each record is carried once; every chain comes out sorted, equal keys in
// the order they were met. The damaged database is only read. Throws ToolError when `path` is
// not a database or any file of `newPath` exists.
RepairOutcome RepairDatabase(const std::string& path, const std::string& newPath, const ProgressReport& progress = {},
                             FileSystem& system = RealFileSystem());
