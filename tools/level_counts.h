#pragma once

#include "store/level.h"

#include <array>
#include <string>

// How many entries of each level, districts first.
using LevelCounts = std::array<long, kLevelCount>;

// "127 districts, 1996 offices, 37726 streets, 1000000 houses"
std::string CountsText(const LevelCounts& counts);
