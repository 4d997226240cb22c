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
// is not a database, and changes nothing when another district file in its folder shares its
// sibling files (see DistrictFilesSharingSiblings): their lost slots cannot be told from the
// other's records.
ReclaimOutcome ReclaimLostSlots(const std::string& path, const ProgressReport& progress = {},
                                FileSystem& system = RealFileSystem());
