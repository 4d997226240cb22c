#pragma once

#include "tools/check.h"

#include <string>

struct ReclaimOutcome {
    // The check that decided: when it found problems, nothing was changed.
    CheckReport check;
    bool done = false;
};

// When the check finds no problem besides lost slots, puts every lost slot on its file's free
// chain, in ascending slot order, each released as a delete releases a slot. Otherwise
// changes nothing. The released slots are on the disk on return. Throws ToolError when `path`
// is not a database.
ReclaimOutcome ReclaimLostSlots(const std::string& path, FileSystem& system = RealFileSystem());
