#pragma once

#include "store/database_stamp.h"
#include "store/number_list.h"
#include "store/slot.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// The houses of every street of a database, chain by chain: their slots and numbers as a walk of
// the whole town met them, with the database's stamp at that walk. While the stamp stays, the
// files hold the same chains, so a walk can take a street's houses from here instead of
// walking its chain; a search then reads only the houses it finds. Holds none until a walk of
// the whole town has ended without error.
class HouseNumbers {
public:
    // One street's houses in chain order: houses[i] carries Number(i).
    struct Chain {
        std::span<const Slot> houses;
        const HouseNumbers* owner = nullptr;
        std::size_t first = 0;

        std::string_view Number(std::size_t at) const { return owner->numbers_.At(first + at); }
    };

    // Whether the houses here are those of the database with `stamp`.
    bool Holds(const DatabaseStamp& stamp) const { return complete_ && stamp_ == stamp; }
    // The houses of the street at `street` whose chain starts at `head`; false when no walk
    // recorded that street with that head.
    bool Find(Slot street, Slot head, Chain& chain) const;

    // Forgets every house, to record a walk anew.
    void Clear();
    // Records the houses of the street at `street`, its chain from `head`, after those recorded:
    // slots[i] carries numbers.At(i).
    void Add(Slot street, Slot head, std::span<const Slot> slots, const NumberList& numbers);
    // Every street is recorded: the houses are those of the database with `stamp`.
    void Complete(const DatabaseStamp& stamp);

private:
    struct Street {
        Slot head = NoLink;
        std::size_t first = 0;
        std::size_t count = 0;
        bool recorded = false;
    };
    std::vector<Street> streets_; // by the street's slot
    std::vector<Slot> slots_;
    NumberList numbers_; // of slots_ one by one
    DatabaseStamp stamp_;
    bool complete_ = false;
};
