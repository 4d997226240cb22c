#pragma once

#include "store/database_stamp.h"
#include "store/journal_format.h"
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
// the whole town has ended without error. A command whose change is known keeps them: only
// the streets whose houses it wrote are forgotten, and walked again by the next walk.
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
    // Records the houses of the street at `street`, its chain from `head`, in place of what was
    // recorded of it: slots[i] carries numbers.At(i).
    void Add(Slot street, Slot head, std::span<const Slot> slots, const NumberList& numbers);
    // Every street is recorded: the houses are those of the database with `stamp`.
    void Complete(const DatabaseStamp& stamp);

    // The database went from the stamp `before` to `after` by the command `change` alone: the
    // streets whose houses it wrote are forgotten, the others kept for `after`. A street whose
    // chain now starts elsewhere is not found any more either. Nothing changes when these are
    // not the houses of `before`, or `change` is not the command that came next after it.
    void Follow(const DatabaseStamp& before, const JournalEntry& change, const DatabaseStamp& after);
    // The stamp went from `before` to `after` with the records unchanged (the journal emptied);
    // nothing changes when these are not the houses of `before`, or a command came between.
    void Restamp(const DatabaseStamp& before, const DatabaseStamp& after);

private:
    void ForgetStreetOf(Slot house);
    // Drops the slots and numbers of forgotten and rerecorded streets once they are as many as
    // those kept.
    void CompactWhenHalfStale();

    struct Street {
        Slot head = NoLink;
        std::size_t first = 0;
        std::size_t count = 0;
        bool recorded = false;
    };
    std::vector<Street> streets_; // by the street's slot
    std::vector<Slot> slots_;
    NumberList numbers_; // of slots_ one by one
    std::vector<Slot> streetOf_; // by the house's slot: the street it was last recorded under
    std::size_t stale_ = 0;      // of slots_, those no street's record counts
    DatabaseStamp stamp_;
    bool complete_ = false;
};
