#pragma once

#include <string_view>

// The order of every chain: unsigned bytes compared from the first, a proper prefix first.
// No case folding, no trimming, no locale. Negative, zero or positive like strcmp.
int CompareKeys(std::string_view left, std::string_view right);
