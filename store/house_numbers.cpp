#include "store/house_numbers.h"

bool HouseNumbers::Find(Slot street, Slot head, Chain& chain) const
{
    if (street < 0 || static_cast<std::size_t>(street) >= streets_.size()) {
        return false;
    }
    const Street& found = streets_[static_cast<std::size_t>(street)];
    if (!found.recorded || found.head != head) {
        return false;
    }
    chain = {std::span(slots_).subspan(found.first, found.count), this, found.first};
    return true;
}

void HouseNumbers::Clear()
{
    streets_.clear();
    slots_.clear();
    numbers_.Clear();
    complete_ = false;
}

void HouseNumbers::Add(Slot street, Slot head, std::span<const Slot> slots, const NumberList& numbers)
{
    const auto at = static_cast<std::size_t>(street);
    if (at >= streets_.size()) {
        streets_.resize(at + 1);
    }
    streets_[at] = {head, slots_.size(), slots.size(), true};
    slots_.insert(slots_.end(), slots.begin(), slots.end());
    numbers_.Append(numbers);
}

void HouseNumbers::Complete(const DatabaseStamp& stamp)
{
    stamp_ = stamp;
    complete_ = true;
}
