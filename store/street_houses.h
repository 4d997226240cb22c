#pragma once

#include "store/house_chains.h"
#include "store/house_numbers.h"
#include "store/record_file.h"
#include "store/slot_pages.h"
#include "store/text_match.h"

#include <cstddef>
#include <span>
#include <vector>

// What a walk does with the houses an earlier walk remembered.
enum class Remembering {
    None,   // walks every house chain
    Use,    // takes each street chain's houses from what is remembered; where that does not agree
            // with the files, walks the chain and remembers it anew
    Record, // walks every house chain and remembers what it meets
};

// The houses that a walk gives of the streets of one street chain, whose number meets the
// walk's: found by walking the streets' house chains side by side, or taken from what an
// earlier walk remembered of them.
class StreetHouses {
public:
    // `visited`: the walk's marks of the houses it met. `remembered` may be null with None.
    StreetHouses(RecordFile& houses, const SoughtText& number, VisitedSlots& visited, HouseNumbers* remembered,
                 Remembering how);

    // The houses of the streets at `streets`, whose house chains start at `heads`. Stops as
    // FindHouses does; the houses of the streets up to where it stopped are then in Of.
    ChainsWalked Gather(std::span<const Slot> streets, std::span<const Slot> heads);
    // The houses found of the street `at` in the last Gather, in chain order.
    std::span<const Slot> Of(std::size_t at) const { return found_[at]; }

private:
    bool TakeRemembered(std::span<const Slot> streets, std::span<const Slot> heads);
    ChainsWalked WalkAndRecord(std::span<const Slot> streets, std::span<const Slot> heads);

    RecordFile& houses_;
    const SoughtText& number_;
    VisitedSlots& visited_;
    HouseNumbers* remembered_;
    Remembering how_;
    // Kept from street chain to street chain for their memory.
    std::vector<std::vector<Slot>> found_;
    std::vector<std::vector<Slot>> every_;
    std::vector<NumberList> numbers_;
};
