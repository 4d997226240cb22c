#pragma once

#include <cstddef>
#include <memory>

// The memory of one chunk of grid cells. A chunk of a huge page or more is a mapping of its
// own, aligned to a huge page and offered to the kernel as huge pages, so that filling a
// million rows takes a few dozen page faults instead of tens of thousands (each costly on a
// virtual machine), and so that dropping it gives its memory back at once: from the heap, the
// chunks of one fill would leave holes that the next fill's aligned chunks do not fit into.
// Smaller chunks come from the heap.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct FreeChunk {
    // The mapping's length; 0 for a chunk from the heap.
    std::size_t mapped = 0;
    void operator()(char* bytes) const;
};
using ChunkBytes = std::unique_ptr<char, FreeChunk>;

// Uninitialized bytes; throws std::bad_alloc when there are none.
ChunkBytes AllocateChunk(std::size_t size);
