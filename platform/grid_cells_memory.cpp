#include "platform/grid_cells_memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

ChunkBytes MapChunk(std::size_t size)
{
    const std::size_t mapped = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    // One huge page more than needed, so that an aligned start lies inside; the rest goes back.
    void* area = ::mmap(nullptr, mapped + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~std::uintptr_t{kHugePageBytes - 1};
    const std::size_t head = aligned - start;
    if (head > 0) {
        ::munmap(area, head);
    }
    ::munmap(reinterpret_cast<void*>(aligned + mapped), kHugePageBytes - head);
    auto* bytes = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the chunk works the same.
    ::madvise(bytes, mapped, MADV_HUGEPAGE);
#endif
    return ChunkBytes(bytes, FreeChunk{.mapped = mapped});
}

} // namespace

void FreeChunk::operator()(char* bytes) const
{
    if (mapped == 0) {
        std::free(bytes);
    } else {
        ::munmap(bytes, mapped);
    }
}

ChunkBytes AllocateChunk(std::size_t size)
{
    if (size >= kHugePageBytes) {
        return MapChunk(size);
    }
    void* bytes = std::malloc(size);
    if (bytes == nullptr) {
        throw std::bad_alloc();
    }
    return ChunkBytes(static_cast<char*>(bytes));
}
