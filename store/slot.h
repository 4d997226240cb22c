#pragma once

#include <cstdint>

// A 0-based record number in one file. NoLink stands for the absence of a record.
using Slot = std::int32_t;
inline constexpr Slot NoLink = -1;
