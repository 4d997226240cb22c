#pragma once

#include "store/slot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A value for every record of one file, kept in pages that are allocated when a record of
// theirs is first set: memory follows the records a walk actually meets, never the size a
// damaged or sparse file claims, nor the slot number a damaged link names. Unset records read
// as Value{}. Pages are found through a two-level table indexed by the slot's bits, so a walk
// pays two loads per record, no hashing.
template <class Value>
class SlotPages {
public:
    Value Get(Slot slot) const
    {
        const Index index = IndexOf(slot);
        const std::size_t top = TopOf(index);
        if (top >= directories_.size() || !directories_[top]) {
            return Value{};
        }
        const std::unique_ptr<Page>& page = (*directories_[top])[DirectoryOffsetOf(index)];
        return page ? (*page)[PageOffsetOf(index)] : Value{};
    }

    void Set(Slot slot, Value value) { At(slot) = value; }

    // The value of `slot`, its page allocated when it has none.
    Value& At(Slot slot)
    {
        const Index index = IndexOf(slot);
        const std::size_t top = TopOf(index);
        if (top >= directories_.size()) {
            directories_.resize(top + 1);
        }
        std::unique_ptr<Directory>& directory = directories_[top];
        if (!directory) {
            directory = std::make_unique<Directory>();
        }
        std::unique_ptr<Page>& page = (*directory)[DirectoryOffsetOf(index)];
        if (!page) {
            page = std::make_unique<Page>();
        }
        return (*page)[PageOffsetOf(index)];
    }

private:
    // A slot's 32 bits: 12 within a page, 6 within a directory, the rest for the directory. A
    // small directory, as every walk of a command allocates one and most meet few records.
    using Index = std::uint32_t;
    static constexpr unsigned kPageBits = 12;
    static constexpr unsigned kDirectoryBits = 6;
    using Page = std::array<Value, std::size_t{1} << kPageBits>;
    using Directory = std::array<std::unique_ptr<Page>, std::size_t{1} << kDirectoryBits>;

    static Index IndexOf(Slot slot) { return static_cast<Index>(slot); }
    static std::size_t TopOf(Index index) { return index >> (kPageBits + kDirectoryBits); }
    static std::size_t DirectoryOffsetOf(Index index)
    {
        return (index >> kPageBits) & ((Index{1} << kDirectoryBits) - 1);
    }
    static std::size_t PageOffsetOf(Index index) { return index & ((Index{1} << kPageBits) - 1); }

    std::vector<std::unique_ptr<Directory>> directories_;
};

// The records of one file that a command has met: one mark per record, a bit each, so that the
// marks of a million records stay in the processor's cache.
class VisitedSlots {
public:
    // Marks `slot` (not negative); false when it was marked already.
    bool Mark(Slot slot)
    {
        const auto index = static_cast<std::uint32_t>(slot);
        std::uint8_t& word = words_.At(static_cast<Slot>(index / kBitsPerWord));
        const auto bit = static_cast<std::uint8_t>(1u << (index % kBitsPerWord));
        if ((word & bit) != 0) {
            return false;
        }
        word = static_cast<std::uint8_t>(word | bit);
        return true;
    }

private:
    // Bytes: a short walk zeroes one page of 4 KiB, as many as a page of one byte per record.
    static constexpr std::uint32_t kBitsPerWord = 8;
    SlotPages<std::uint8_t> words_;
};
