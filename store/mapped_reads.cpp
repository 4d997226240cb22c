#include "store/mapped_reads.h"

#include "store/bus_error_guard.h"
#include "store/file_shape.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

std::size_t PageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// One copy out of the mapping and the proof that the file still held all of it.
struct GuardedCopy {
    std::span<std::uint8_t> to;
    const std::uint8_t* base;
    std::size_t offset;
    std::size_t length; // of the mapping
    std::size_t page;
    bool inFile = false;
};

// Past the end of a file its last page reads as zeros and the pages after it fault. So the
// copy lay inside the file when its last byte is not zero, or the byte after it, or when the
// next page can be read; only in the mapping's last page is the rest of the page searched.
bool EndsInsideFile(const GuardedCopy& copy)
{
    if (copy.to.back() != 0) {
        return true;
    }
    const std::size_t end = copy.offset + copy.to.size();
    const std::size_t pageEnd = ((end - 1) / copy.page + 1) * copy.page;
    if (end < pageEnd && end < copy.length && copy.base[end] != 0) {
        return true;
    }
    if (pageEnd < copy.length) {
        static_cast<void>(*static_cast<const volatile std::uint8_t*>(copy.base + pageEnd));
        return true;
    }
    const std::uint8_t* scanEnd = copy.base + std::min(pageEnd, copy.length);
    return std::find_if(copy.base + end, scanEnd, [](std::uint8_t byte) { return byte != 0; }) != scanEnd;
}

bool CopyAndProve(const GuardedCopy& copy)
{
    const std::uint8_t* from = copy.base + copy.offset;
    // A walk copies mostly links and key lengths: copied with a size known here, they cost a
    // move or two instead of a call.
    switch (copy.to.size()) {
    case 1:
        copy.to[0] = *from;
        break;
    case sizeof(std::uint32_t):
        std::memcpy(copy.to.data(), from, sizeof(std::uint32_t));
        break;
    default:
        std::memcpy(copy.to.data(), from, copy.to.size());
    }
    return EndsInsideFile(copy);
}

void CopyOut(void* context)
{
    auto& copy = *static_cast<GuardedCopy*>(context);
    copy.inFile = CopyAndProve(copy);
}

// Copies out of one mapping, one after the other, each proven as a single copy is; `done`
// counts those copied and proven, up to the first that is not or that faults.
struct GuardedCopies {
    std::span<const PartRead> reads;
    const std::uint8_t* base;
    std::size_t length; // of the mapping
    std::size_t page;
    std::size_t done = 0;
};

void CopyEachOut(void* context)
{
    auto& copies = *static_cast<GuardedCopies*>(context);
    for (const PartRead& read : copies.reads) {
        const GuardedCopy copy{read.bytes, copies.base, static_cast<std::size_t>(read.offset), copies.length,
                               copies.page};
        if (!CopyAndProve(copy)) {
            return;
        }
        ++copies.done;
        // A fault in the next copy leaves the count of these behind.
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
}

} // namespace

MappedReads::MappedReads(int readsBeforeMapping, KeptMappings& keeper, std::shared_ptr<const FileMapping> kept,
                         std::uint64_t size)
    : readsBeforeMapping_(readsBeforeMapping), keeper_(&keeper)
{
    Use(std::move(kept), size);
}

bool MappedReads::Copy(int fd, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return false;
    }
    const auto fits = [&] { return offset <= length_ && bytes.size() <= length_ - offset; };
    if (!fits()) {
        if (unmappable_) {
            return false;
        }
        if (readsOutside_ < readsBeforeMapping_) {
            ++readsOutside_;
            return false;
        }
        readsOutside_ = 0;
        MapWhole(fd);
        if (!fits()) {
            return false;
        }
    }
    const std::uint8_t* base = mapping_->Base();
    GuardedCopy copy{bytes, base, static_cast<std::size_t>(offset), length_, PageSize()};
    return RunUnlessBusError(base, base + mapping_->Length(), CopyOut, &copy) && copy.inFile;
}

std::size_t MappedReads::CopyEach(std::span<const PartRead> reads)
{
    const auto fits = [this](const PartRead& read) {
        return !read.bytes.empty() && read.offset <= length_ && read.bytes.size() <= length_ - read.offset;
    };
    const auto fitting = static_cast<std::size_t>(std::find_if_not(reads.begin(), reads.end(), fits) - reads.begin());
    if (fitting == 0) {
        return 0;
    }
    const std::uint8_t* base = mapping_->Base();
    GuardedCopies copies{reads.first(fitting), base, length_, PageSize()};
    RunUnlessBusError(base, base + mapping_->Length(), CopyEachOut, &copies);
    return copies.done;
}

void MappedReads::Prefetch(std::uint64_t offset, std::size_t length) const
{
    if (length == 0 || offset > length_ || length > length_ - offset) {
        return;
    }
    const std::uint8_t* first = mapping_->Base() + offset;
    const std::size_t end = static_cast<std::size_t>(offset) + length;
    __builtin_prefetch(first);
    __builtin_prefetch(first + length - 1);
    if (end < length_) {
        __builtin_prefetch(first + length);
    }
}

void MappedReads::Use(std::shared_ptr<const FileMapping> mapping, std::uint64_t size)
{
    mapping_ = std::move(mapping);
    length_ = mapping_ == nullptr ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(mapping_->Length(), size));
}

void MappedReads::MapWhole(int fd)
{
    const std::optional<FileShape> info = ShapeOfDescriptor(fd);
    if (!info || info->size == 0) {
        return;
    }
    const std::uint64_t size = info->size;
    if (size <= length_) {
        return;
    }
    if (mapping_ != nullptr && mapping_->Length() >= size) {
        // The file grew into the room mapped past its old end.
        Use(std::move(mapping_), size);
        return;
    }
    auto mapping = keeper_->MapAndKeep(fd);
    if (mapping == nullptr) {
        // Not every file can be mapped, nor every size; the file itself still reads.
        unmappable_ = true;
        return;
    }
    Use(std::move(mapping), size);
}

void MappedReads::Release()
{
    Use(nullptr, 0);
}
