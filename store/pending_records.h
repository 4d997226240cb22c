#pragma once

#include "store/slot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// The records one file's command has written and not yet committed, by slot: kept in memory,
// and what the file's reads see in place of the file's own bytes. Records written whole lie
// side by side in blocks of a fixed size, in the order first written: thousands of them cost
// a few allocations, none of them moved once placed. Released slots, whose records all equal
// one image but for their link, keep only the link beside that image: a subtree of thousands
// released is neither copied record by record nor read back from thousands of places.
class PendingRecords {
public:
    // Copies the bytes from `offset` within the record kept for `slot` into `bytes`; false
    // when none is kept.
    bool CopyOut(Slot slot, std::size_t offset, std::span<std::uint8_t> bytes) const;
    // The record kept for `slot`, made whole in `scratch` (a record's size) when it is kept as
    // a released one; empty when none is kept.
    std::span<const std::uint8_t> Whole(Slot slot, std::span<std::uint8_t> scratch) const;
    // Appends the pieces that, one after the other, make the record kept for `slot`.
    void AppendPieces(Slot slot, std::vector<std::span<const std::uint8_t>>& pieces) const;

    void Put(Slot slot, std::span<const std::uint8_t> record);
    // Keeps `record` for a released `slot`: the same as Put, but a record that equals the
    // released image kept so far, the link at `linkOffset` apart, keeps only its link.
    void PutReleased(Slot slot, std::span<const std::uint8_t> record, std::size_t linkOffset);

    bool Empty() const { return at_.empty() && released_.empty(); }
    // One past the highest slot written; 0 when none was.
    Slot End() const { return end_; }
    // The slots written, in ascending order.
    std::vector<Slot> Slots() const;

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    using Link = std::array<std::uint8_t, sizeof(Slot)>;

    std::uint8_t* Record(std::size_t index) const
    {
        return blocks_[index / perBlock_].get() + index % perBlock_ * recordSize_;
    }
    bool MatchesImage(std::span<const std::uint8_t> record, std::size_t linkOffset) const;

    // The records kept whole: their places in the blocks, numbered in the order first written.
    std::unordered_map<Slot, std::size_t> at_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t recordSize_ = 0;
    std::size_t perBlock_ = 1;
    // The released slots kept by their link alone, and the image they share.
    std::unordered_map<Slot, Link> released_;
    std::vector<std::uint8_t> image_;
    std::size_t linkOffset_ = 0;
    Slot end_ = 0;
};
