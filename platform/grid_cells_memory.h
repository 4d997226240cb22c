#pragma once

#include <cstddef>
#include <memory>

// The memory of one chunk of grid cells. A chunk of exactly one huge page is aligned to it and
// offered to the kernel as a huge page, so that filling a million rows takes a few dozen page
// faults instead of tens of thousands (each costly on a virtual machine).
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct FreeChunk {
    void operator()(char* bytes) const;
};
using ChunkBytes = std::unique_ptr<char, FreeChunk>;

// Uninitialized bytes; throws std::bad_alloc when there are none.
ChunkBytes AllocateChunk(std::size_t size);
