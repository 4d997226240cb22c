#pragma once

#include "store/slot.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// The records one file's command has written and not yet committed, by slot: kept in memory,
// and what the file's reads see in place of the file's own bytes.
class PendingRecords {
public:
    const std::vector<std::uint8_t>* Find(Slot slot) const
    {
        const auto found = records_.find(slot);
        return found == records_.end() ? nullptr : &found->second;
    }

    void Put(Slot slot, std::span<const std::uint8_t> bytes)
    {
        records_[slot].assign(bytes.begin(), bytes.end());
        end_ = std::max(end_, slot + 1);
    }

    bool Empty() const { return records_.empty(); }
    // One past the highest slot written; 0 when none was.
    Slot End() const { return end_; }

    // The slots written, in ascending order.
    std::vector<Slot> Slots() const
    {
        std::vector<Slot> written;
        written.reserve(records_.size());
        for (const auto& [slot, bytes] : records_) {
            written.push_back(slot);
        }
        std::sort(written.begin(), written.end());
        return written;
    }

private:
    std::unordered_map<Slot, std::vector<std::uint8_t>> records_;
    Slot end_ = 0;
};
