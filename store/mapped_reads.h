#pragma once

#include "store/file_system.h"
#include "store/kept_mappings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The reads of one open file served from a read-only shared mapping of it, so that a walk
// pays no system call per record. A mapping of the file kept from an earlier handle serves at
// once; otherwise one is made once the file has been read `readsBeforeMapping` times outside a
// mapping, and is kept for the handles after this one. Only the bytes within both the mapping
// and the file's size when the handle last looked are read from it; reads past them leave the
// caller to read the file, and once such reads go on the handle looks again: a file grown into
// the room mapped past its end reads on from the same mapping, a longer one is mapped anew.
//
// A shared mapping shows every write to the file at once, from any program. A file shortened
// by another program is detected: a page past its new end faults, and the bytes past it in its
// last page read as zeros; either way the read is left to the file, which reports the end.
class MappedReads {
public:
    // `kept`: the mapping kept of the file, if any, and `size` the file's size on opening;
    // `keeper` keeps the mappings made.
    MappedReads(int readsBeforeMapping, KeptMappings& keeper, std::shared_ptr<const FileMapping> kept,
                std::uint64_t size);

    // Copies the bytes at `offset` of the file `fd` into `bytes`; false when they must be read
    // from the file instead.
    bool Copy(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes);
    // Copies the bytes of each of `reads` in turn, as Copy does, all under one guard; returns
    // how many, from the first, were copied. The others must be read as Copy's refusals are.
    // Maps nothing: a batch that reaches past the mapping stops there.
    std::size_t CopyEach(std::span<const PartRead> reads);
    // Starts bringing the lines of the bytes at `offset` into the processor's cache, and the
    // byte after them that proves them inside the file; never faults.
    void Prefetch(std::uint64_t offset, std::size_t length) const;
    // Lets go of the mapping; it stays kept for other handles.
    void Release();

private:
    void Use(std::shared_ptr<const FileMapping> mapping, std::uint64_t size);
    void MapWhole(int fd);

    int readsBeforeMapping_;
    KeptMappings* keeper_;
    int readsOutside_ = 0;
    bool unmappable_ = false;
    std::shared_ptr<const FileMapping> mapping_;
    std::size_t length_ = 0; // of the mapping, no more than the file's size
};
