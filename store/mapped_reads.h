#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The reads of one open file served from a read-only shared mapping of it, so that a walk
// pays no system call per record. The mapping is made only once the file has been read often
// enough outside it (a click that reads a dozen records does not pay for mapping and faulting
// in pages), and covers the file's size at that moment; reads past it leave the caller to
// read the file, and the mapping grows again once such reads go on.
//
// A shared mapping shows every write to the file at once, from any program. A file shortened
// by another program is detected: a page past its new end faults, and the bytes past it in its
// last page read as zeros; either way the read is left to the file, which reports the end.
class MappedReads {
public:
    explicit MappedReads(int readsBeforeMapping) : readsBeforeMapping_(readsBeforeMapping) {}
    ~MappedReads() { Unmap(); }
    MappedReads(const MappedReads&) = delete;
    MappedReads& operator=(const MappedReads&) = delete;

    // Copies the bytes at `offset` of the file `fd` into `bytes`; false when they must be read
    // from the file instead.
    bool Copy(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes);
    void Unmap();

private:
    void MapWhole(int fd);

    int readsBeforeMapping_;
    int readsOutside_ = 0;
    bool unmappable_ = false;
    const std::uint8_t* base_ = nullptr;
    std::size_t length_ = 0;
};
