#pragma once

#include "store/slot.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// The records one file's command has written and not yet committed, by slot: kept in memory,
// and what the file's reads see in place of the file's own bytes. The records, all of the
// file's one size, lie side by side in blocks of a fixed size, in the order first written:
// thousands of them cost a few allocations, none of them moved once placed.
class PendingRecords {
public:
    // The record kept for `slot`; empty when there is none.
    std::span<const std::uint8_t> Find(Slot slot) const
    {
        const auto found = at_.find(slot);
        if (found == at_.end()) {
            return {};
        }
        return {Record(found->second), recordSize_};
    }

    void Put(Slot slot, std::span<const std::uint8_t> record)
    {
        const auto [found, added] = at_.try_emplace(slot, at_.size());
        if (added) {
            if (recordSize_ == 0) {
                recordSize_ = record.size();
                perBlock_ = std::max<std::size_t>(1, kBlockBytes / recordSize_);
            }
            if (found->second % perBlock_ == 0) {
                blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(perBlock_ * recordSize_));
            }
            end_ = std::max(end_, slot + 1);
        }
        std::copy(record.begin(), record.end(), Record(found->second));
    }

    bool Empty() const { return at_.empty(); }
    // One past the highest slot written; 0 when none was.
    Slot End() const { return end_; }

    // The slots written, in ascending order.
    std::vector<Slot> Slots() const
    {
        std::vector<Slot> written;
        written.reserve(at_.size());
        for (const auto& [slot, at] : at_) {
            written.push_back(slot);
        }
        std::sort(written.begin(), written.end());
        return written;
    }

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    std::uint8_t* Record(std::size_t index) const
    {
        return blocks_[index / perBlock_].get() + index % perBlock_ * recordSize_;
    }

    // The records' places in the blocks, numbered in the order first written.
    std::unordered_map<Slot, std::size_t> at_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t recordSize_ = 0;
    std::size_t perBlock_ = 1;
    Slot end_ = 0;
};
