/*
 * Writes scattered pieces into a file by copying them into a temporary shared mapping. The mapping
 * runs from the page of the first piece to the end of the furthest one. Its touched pages are made
 * writable, then CopyIn copies under a bus error guard, and the mapping is removed whether or not
 * that succeeded.
 */
#include "store/mapped_writes.h"

#include "store/bus_error_guard.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct MappedCopies {
    std::span<const PartWrite> writes;
    std::uint8_t* base;
    std::uint64_t start; // the file's offset of `base`
};

void CopyIn(void* context)
{
    const auto& copies = *static_cast<const MappedCopies*>(context);
    for (const PartWrite& write : copies.writes) {
        std::memcpy(copies.base + (write.offset - copies.start), write.bytes.data(), write.bytes.size());
    }
}

// Makes the pages the writes touch writable, neighbouring pages in one call. A kernel without
// the call leaves each page to fault when written.
void PrepareForWriting(const MappedCopies& copies, std::size_t length, std::uint64_t page)
{
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    const auto prepare = [&] {
        if (end > first) {
            ::madvise(copies.base + first, static_cast<std::size_t>(end - first), MADV_POPULATE_WRITE);
        }
    };
    for (const PartWrite& write : copies.writes) {
        // Rounds outwards to whole pages: with 4096-byte pages and start 0, 200 bytes at 4000 give
        // 0 to 8192, cut to the mapping's length.
        const std::uint64_t from = (write.offset - copies.start) / page * page;
        const std::uint64_t to = std::min<std::uint64_t>(
            (write.offset - copies.start + write.bytes.size() + page - 1) / page * page, length);
        // A gap ends the run; a page range that touches or overlaps it extends it.
        if (from > end) {
            prepare();
            first = from;
        }
        end = std::max(end, to);
    }
    prepare();
}

} // namespace

bool WriteThroughMapping(int fd, std::uint64_t size, std::span<const PartWrite> writes)
{
    if (writes.empty()) {
        return true;
    }
    std::uint64_t end = 0;
    for (const PartWrite& write : writes) {
        end = std::max(end, write.offset + write.bytes.size());
    }
    // Bytes stored past the file's end inside its last page would be lost without a fault.
    if (end > size) {
        return false;
    }
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // mmap takes only page-aligned file offsets; the first write has the lowest, since they
    // ascend.
    const std::uint64_t start = writes.front().offset / page * page;
    const auto length = static_cast<std::size_t>(end - start);
    void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
        return false;
    }
    MappedCopies copies{writes, static_cast<std::uint8_t*>(mapped), start};
    PrepareForWriting(copies, length, page);
    const bool copied = RunUnlessBusError(copies.base, copies.base + length, CopyIn, &copies);
    ::munmap(mapped, length);
    return copied;
}
