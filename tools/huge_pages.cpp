/*
 * Rounds the buffer's start up and its end down to 2 MiB bounds and passes what lies between to
 * madvise.
 */
#include "tools/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

void PreferHugePages(const void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // 5 MiB starting at address 1 MiB leave the range from 2 to 6 MiB, two huge pages.
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (begin < end) {
        // A refusal leaves small pages, which work as well.
        static_cast<void>(::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE));
    }
#else
    static_cast<void>(data);
    static_cast<void>(bytes);
#endif
}
