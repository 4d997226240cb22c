#pragma once

#include "store/file_system.h"
#include "store/level.h"
#include "store/slot.h"
#include "tools/progress_line.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

// One fault of a database: the file, the slot of the record at fault (the one holding a bad
// link, the out-of-order one, or the slot where a partial record begins), and what is wrong.
struct Problem {
    std::string file;
    Slot slot;
    std::string what;
};

struct LevelTally {
    long live = 0;
    long free = 0;
    // Ordinary slots on no chain, ascending.
    std::vector<Slot> lost;
};

struct CheckReport {
    std::vector<Problem> problems;
    std::array<LevelTally, kLevelCount> levels;

    long Free() const;
    long Lost() const;
    // "districts=N offices=N streets=N houses=N free=N lost=N problems=N"
    std::string Summary() const;
};

// Reads the four files of the database at `path` and verifies every chain: links inside
// their files, no loops, no slot on two chains, live chains in ascending key order, the free
// chains ending; and whole records with the reserved ones present. Linear in the files' size.
// Throws ToolError when `path` is not a database. Reports progress by the slots met on chains.
CheckReport CheckDatabase(const std::string& path, const ProgressReport& progress = {},
                          FileSystem& system = RealFileSystem());

// One line per problem ("file: slot N: what"), then the summary line.
void WriteCheckReport(const CheckReport& report, std::ostream& out);
