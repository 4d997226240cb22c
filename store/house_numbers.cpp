/*
 * Keeps one pool of house slots, with their numbers beside them at the same indexes, and for each
 * street the range of the pool that holds its chain. Clear, then Add for the streets, then
 * Complete fill it; after that Follow and Restamp carry it from one database stamp to the next.
 * Forgetting or rerecording a street only counts its range as stale, and the pool is rebuilt once
 * the stale part is as large as the live one.
 */
#include "store/house_numbers.h"

#include "store/level.h"

#include <algorithm>

// A street whose chain now starts at another head counts as not recorded. The span given points
// into slots_, so it must not be used after an Add, Clear or Follow, which may move or drop the
// pool.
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
    // The houses' streets stay, to save writing them all anew: a house recorded again gets its
    // street, and Follow meets the others only as houses of no street or of a forgotten one.
    streets_.clear();
    slots_.clear();
    numbers_.Clear();
    stale_ = 0;
    complete_ = false;
}

void HouseNumbers::Add(Slot street, Slot head, std::span<const Slot> slots, const NumberList& numbers)
{
    const auto at = static_cast<std::size_t>(street);
    if (at >= streets_.size()) {
        streets_.resize(at + 1);
    }
    // The earlier range of a street recorded twice stays in the pool, but no street refers to it
    // any more.
    if (streets_[at].recorded) {
        stale_ += streets_[at].count;
    }
    streets_[at] = {head, slots_.size(), slots.size(), true};
    slots_.insert(slots_.end(), slots.begin(), slots.end());
    numbers_.Append(numbers);
    for (const Slot house : slots) {
        const auto index = static_cast<std::size_t>(house);
        if (index >= streetOf_.size()) {
            // At least doubling keeps houses met in rising slot order from resizing the list each
            // time; slots not met yet get no street.
            streetOf_.resize(std::max(index + 1, streetOf_.size() * 2), NoLink);
        }
        streetOf_[index] = street;
    }
    CompactWhenHalfStale();
}

void HouseNumbers::Complete(const DatabaseStamp& stamp)
{
    stamp_ = stamp;
    complete_ = true;
}

void HouseNumbers::Follow(const DatabaseStamp& before, const JournalEntry& change, const DatabaseStamp& after)
{
    // Only the very next command can be followed: from sequence 7 the change must carry 8.
    // Otherwise the houses stay under their old stamp.
    if (!Holds(before) || change.sequence != before.sequence + 1) {
        return;
    }
    const std::uint64_t recordSize = InfoOf(Level::House).shape.size;
    for (const FileChange& file : change.files) {
        if (file.file != IndexOf(Level::House)) {
            continue;
        }
        for (const JournalRange& range : file.ranges) {
            // With records of 100 bytes, a range of 100 bytes at offset 250 ends at byte 349 and
            // so touches slots 2 and 3. An empty range counts as one byte, which keeps the
            // subtraction from wrapping at offset 0.
            const std::uint64_t last = (range.offset + std::max<std::uint64_t>(range.length, 1) - 1) / recordSize;
            for (std::uint64_t slot = range.offset / recordSize; slot <= last && slot < streetOf_.size(); ++slot) {
                ForgetStreetOf(static_cast<Slot>(slot));
            }
        }
        // Houses cut off the end of the file.
        for (std::uint64_t slot = file.sizeAfter / recordSize; slot < file.sizeBefore / recordSize && slot < streetOf_.size();
             ++slot) {
            ForgetStreetOf(static_cast<Slot>(slot));
        }
    }
    stamp_ = after;
    CompactWhenHalfStale();
}

void HouseNumbers::Restamp(const DatabaseStamp& before, const DatabaseStamp& after)
{
    if (Holds(before) && after.sequence == before.sequence) {
        stamp_ = after;
    }
}

void HouseNumbers::ForgetStreetOf(Slot house)
{
    const Slot street = streetOf_[static_cast<std::size_t>(house)];
    if (street == NoLink || static_cast<std::size_t>(street) >= streets_.size()) {
        return;
    }
    Street& recorded = streets_[static_cast<std::size_t>(street)];
    // One command may write several houses of a street, but its range must be added to the stale
    // count only once.
    if (recorded.recorded) {
        recorded.recorded = false;
        stale_ += recorded.count;
    }
}

void HouseNumbers::CompactWhenHalfStale()
{
    // Of 100 slots, 49 stale ones are left alone and 50 start a rebuild, so each rebuild copies no
    // more than it drops.
    if (stale_ == 0 || stale_ < slots_.size() - stale_) {
        return;
    }
    std::vector<Slot> slots;
    slots.reserve(slots_.size() - stale_);
    NumberList numbers;
    for (Street& street : streets_) {
        if (!street.recorded) {
            continue;
        }
        const std::size_t first = slots.size();
        for (std::size_t at = street.first; at < street.first + street.count; ++at) {
            slots.push_back(slots_[at]);
            numbers.Add(numbers_.At(at));
        }
        // Set after the loop, which still reads from the old place. Forgotten streets keep
        // outdated ranges, which Find does not give out.
        street.first = first;
    }
    slots_ = std::move(slots);
    numbers_ = std::move(numbers);
    stale_ = 0;
}
