/*
 * Fills found_ with one list of houses per street, position for position with the heads.
 * Remembered chains are only filtered by number; one miss turns the whole call into a full walk,
 * which stores each completed chain and filters afterwards. With None the walk itself applies the
 * number and nothing is stored.
 */
#include "store/street_houses.h"

#include "store/chain.h"

StreetHouses::StreetHouses(RecordFile& houses, const SoughtText& number, VisitedSlots& visited,
                           HouseNumbers* remembered, Remembering how)
    : houses_(houses), number_(number), visited_(visited), remembered_(remembered), how_(how)
{
}

ChainsWalked StreetHouses::Gather(std::span<const Slot> streets, std::span<const Slot> heads)
{
    if (how_ == Remembering::Use && TakeRemembered(streets, heads)) {
        return {heads.size(), nullptr};
    }
    if (how_ != Remembering::None) {
        // A street of this chain is not remembered as the files hold it (a command wrote its
        // houses): the chain's streets are walked and remembered anew.
        return WalkAndRecord(streets, heads);
    }
    ChainWalk walk(houses_, visited_);
    return FindHouses(houses_, heads, number_, walk, found_);
}

// False at the first street that is not remembered; lists filled before it are then no result, and
// Gather walks all the streets.
bool StreetHouses::TakeRemembered(std::span<const Slot> streets, std::span<const Slot> heads)
{
    found_.resize(heads.size());
    for (std::size_t at = 0; at < heads.size(); ++at) {
        HouseNumbers::Chain chain;
        if (!remembered_->Find(streets[at], heads[at], chain)) {
            return false;
        }
        std::vector<Slot>& found = found_[at];
        found.clear();
        for (std::size_t house = 0; house < chain.houses.size(); ++house) {
            // IsEmpty comes first because a Whole match of an empty text would meet only empty
            // numbers.
            if (number_.IsEmpty() || number_.Meets(chain.Number(house))) {
                found.push_back(chain.houses[house]);
            }
        }
    }
    return true;
}

ChainsWalked StreetHouses::WalkAndRecord(std::span<const Slot> streets, std::span<const Slot> heads)
{
    ChainWalk walk(houses_, visited_);
    // Walked with kEveryHouse, not number_, so that what is remembered also serves later searches
    // for other numbers.
    const ChainsWalked walked = FindHouses(houses_, heads, kEveryHouse, walk, every_, &numbers_);
    found_.resize(heads.size());
    // The chain that failed is given too: 2 complete and an error make 3 lists, the third partial
    // and not remembered. Lists beyond these may hold an earlier call's houses.
    const std::size_t given = walked.error ? walked.complete + 1 : walked.complete;
    for (std::size_t at = 0; at < given; ++at) {
        const NumberList& numbers = numbers_[at];
        if (at < walked.complete) {
            remembered_->Add(streets[at], heads[at], every_[at], numbers);
        }
        std::vector<Slot>& found = found_[at];
        found.clear();
        for (std::size_t house = 0; house < numbers.Size(); ++house) {
            if (number_.IsEmpty() || number_.Meets(numbers.At(house))) {
                found.push_back(every_[at][house]);
            }
        }
    }
    return walked;
}
