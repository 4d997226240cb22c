#pragma once

#include "store/slot.h"

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>

// A value for every record of one file, kept in pages that are allocated when a record of
// theirs is first set: memory follows the records a walk actually meets, never the size a
// damaged or sparse file claims, nor the slot number a damaged link names. Unset records read
// as Value{}.
template <class Value>
class SlotPages {
public:
    Value Get(Slot slot) const
    {
        const auto page = pages_.find(PageOf(slot));
        return page != pages_.end() ? (*page->second)[OffsetOf(slot)] : Value{};
    }

    void Set(Slot slot, Value value)
    {
        std::unique_ptr<Page>& page = pages_[PageOf(slot)];
        if (!page) {
            page = std::make_unique<Page>();
        }
        (*page)[OffsetOf(slot)] = value;
    }

private:
    static constexpr std::size_t kPageSlots = 4096;
    using Page = std::array<Value, kPageSlots>;

    static std::size_t PageOf(Slot slot) { return static_cast<std::size_t>(slot) / kPageSlots; }
    static std::size_t OffsetOf(Slot slot) { return static_cast<std::size_t>(slot) % kPageSlots; }

    std::unordered_map<std::size_t, std::unique_ptr<Page>> pages_;
};

// The records of one file that a command has met: one mark per record.
class VisitedSlots {
public:
    // Marks `slot` (not negative); false when it was marked already.
    bool Mark(Slot slot)
    {
        if (marks_.Get(slot)) {
            return false;
        }
        marks_.Set(slot, true);
        return true;
    }

private:
    SlotPages<bool> marks_;
};
