/*
 * Serves a slot's bytes from one of two places: a whole record in a block, or the shared image
 * with the slot's own link laid over it. A slot is in at most one of at_ and released_: Put erases
 * its released link, and PutReleased hands a slot already kept whole to Put. The three readers
 * therefore look in at_, then in released_, and give nothing when neither has the slot.
 */
#include "store/pending_records.h"

#include <algorithm>

bool PendingRecords::CopyOut(Slot slot, std::size_t offset, std::span<std::uint8_t> bytes) const
{
    if (const auto found = at_.find(slot); found != at_.end()) {
        std::copy_n(Record(found->second) + offset, bytes.size(), bytes.begin());
        return true;
    }
    const auto released = released_.find(slot);
    if (released == released_.end()) {
        return false;
    }
    std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
    // The part of the link the bytes cover.
    const std::size_t end = offset + bytes.size();
    // The loop covers the overlap of the bytes asked for and the link, and does not run when they
    // are apart. With the link at 8, a read from offset 10 puts link byte 2 into bytes[0].
    for (std::size_t at = std::max(offset, linkOffset_); at < std::min(end, linkOffset_ + sizeof(Slot)); ++at) {
        bytes[at - offset] = released->second[at - linkOffset_];
    }
    return true;
}

std::span<const std::uint8_t> PendingRecords::Whole(Slot slot, std::span<std::uint8_t> scratch) const
{
    if (const auto found = at_.find(slot); found != at_.end()) {
        return {Record(found->second), recordSize_};
    }
    const auto released = released_.find(slot);
    if (released == released_.end()) {
        return {};
    }
    std::copy(image_.begin(), image_.end(), scratch.begin());
    std::copy(released->second.begin(), released->second.end(), scratch.begin() + static_cast<std::ptrdiff_t>(linkOffset_));
    return scratch.first(image_.size());
}

void PendingRecords::AppendPieces(Slot slot, std::vector<std::span<const std::uint8_t>>& pieces) const
{
    if (const auto found = at_.find(slot); found != at_.end()) {
        pieces.emplace_back(Record(found->second), recordSize_);
        return;
    }
    const auto released = released_.find(slot);
    if (released == released_.end()) {
        return;
    }
    // The pieces view the image and the stored link themselves, so they must be used before a Put
    // of this slot erases that link.
    const std::span<const std::uint8_t> image(image_);
    pieces.push_back(image.first(linkOffset_));
    pieces.emplace_back(released->second);
    pieces.push_back(image.subspan(linkOffset_ + sizeof(Slot)));
}

void PendingRecords::Put(Slot slot, std::span<const std::uint8_t> record)
{
    released_.erase(slot);
    // A slot new to at_ gets the next free index; one written again keeps its place and is
    // overwritten there.
    const auto [found, added] = at_.try_emplace(slot, at_.size());
    if (added) {
        if (recordSize_ == 0) {
            recordSize_ = record.size();
            perBlock_ = std::max<std::size_t>(1, kBlockBytes / recordSize_);
        }
        // With records of 100 bytes a block takes 655, so indexes 0 and 655 each start one.
        if (found->second % perBlock_ == 0) {
            blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(perBlock_ * recordSize_));
        }
        end_ = std::max(end_, slot + 1);
    }
    std::copy(record.begin(), record.end(), Record(found->second));
}

bool PendingRecords::MatchesImage(std::span<const std::uint8_t> record, std::size_t linkOffset) const
{
    const auto link = static_cast<std::ptrdiff_t>(linkOffset);
    const auto afterLink = link + static_cast<std::ptrdiff_t>(sizeof(Slot));
    return linkOffset == linkOffset_ && record.size() == image_.size() &&
           std::equal(record.begin(), record.begin() + link, image_.begin()) &&
           std::equal(record.begin() + afterLink, record.end(), image_.begin() + afterLink);
}

void PendingRecords::PutReleased(Slot slot, std::span<const std::uint8_t> record, std::size_t linkOffset)
{
    // The first record whose link fits becomes the image and is not replaced later.
    if (image_.empty() && linkOffset + sizeof(Slot) <= record.size()) {
        image_.assign(record.begin(), record.end());
        linkOffset_ = linkOffset;
    }
    // A link added for a slot kept whole would stay hidden behind the old record, as readers ask
    // at_ first.
    if (at_.contains(slot) || !MatchesImage(record, linkOffset)) {
        Put(slot, record);
        return;
    }
    Link& link = released_[slot];
    std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(linkOffset), link.size(), link.begin());
    end_ = std::max(end_, slot + 1);
}

std::vector<Slot> PendingRecords::Slots() const
{
    std::vector<Slot> written;
    written.reserve(at_.size() + released_.size());
    for (const auto& [slot, at] : at_) {
        written.push_back(slot);
    }
    for (const auto& [slot, link] : released_) {
        written.push_back(slot);
    }
    std::sort(written.begin(), written.end());
    return written;
}
