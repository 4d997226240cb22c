#include "platform/grid_cells_memory.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

void FreeChunk::operator()(char* bytes) const { std::free(bytes); }

ChunkBytes AllocateChunk(std::size_t size)
{
    const bool hugePage = size == kHugePageBytes;
    void* bytes = hugePage ? std::aligned_alloc(kHugePageBytes, size) : std::malloc(size);
    if (bytes == nullptr) {
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    if (hugePage) {
        // Only advice: without huge pages the chunk works the same.
        madvise(bytes, size, MADV_HUGEPAGE);
    }
#endif
    return ChunkBytes(static_cast<char*>(bytes));
}
