#pragma once

#include "store/slot.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// A value for every record of one file, kept in pages that are allocated when a record of
// theirs is first set: memory follows the records a walk actually meets, never the size a
// damaged or sparse file claims. Unset records read as Value{}.
template <class Value>
class SlotPages {
public:
    Value Get(Slot slot) const
    {
        const std::size_t page = PageOf(slot);
        return page < pages_.size() && pages_[page] ? (*pages_[page])[OffsetOf(slot)] : Value{};
    }

    void Set(Slot slot, Value value)
    {
        const std::size_t page = PageOf(slot);
        if (page >= pages_.size()) {
            pages_.resize(page + 1);
        }
        if (!pages_[page]) {
            pages_[page] = std::make_unique<Page>();
        }
        (*pages_[page])[OffsetOf(slot)] = value;
    }

private:
    static constexpr std::size_t kPageSlots = 4096;
    using Page = std::array<Value, kPageSlots>;

    static std::size_t PageOf(Slot slot) { return static_cast<std::size_t>(slot) / kPageSlots; }
    static std::size_t OffsetOf(Slot slot) { return static_cast<std::size_t>(slot) % kPageSlots; }

    std::vector<std::unique_ptr<Page>> pages_;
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
