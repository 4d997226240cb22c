#pragma once

#include <string>

// The path of a generated town of `houses` houses under `dataDir`, generated on first use and
// kept for later runs. A run cut short leaves only a partial folder, which the next run replaces.
std::string CachedTown(const std::string& dataDir, long houses, unsigned seed);
