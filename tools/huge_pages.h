#pragma once

#include <cstddef>

// Asks the system to back the whole huge pages within `bytes` from `data` on with huge pages,
// before they are first touched: filling a buffer of a hundred megabytes one small page at a
// time costs several times what reading into it does. Only a hint; nothing happens where the
// system has no such pages.
void PreferHugePages(const void* data, std::size_t bytes);
