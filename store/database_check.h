#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "store/slot.h"

#include <array>
#include <functional>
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

// Told the slots met on chains so far and the ordinary slots of the four files.
using CheckProgress = std::function<void(long done, long total)>;

// Verifies every chain of the set's four files, open for reading: links inside their files,
// no loops, no slot on two chains, live chains in ascending key order, the free chains
// ending; and whole records with the reserved ones present. Linear in the files' size; the
// caller holds the database's lock.
CheckReport CheckFiles(FileSet& files, const CheckProgress& progress = {});
