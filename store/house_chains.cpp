#include "store/house_chains.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// Enough chains in flight to keep the memory busy; more add only bookkeeping.
constexpr std::size_t kLanes = 16;

// One chain being walked: the house it is at, read into a record of its own.
struct Lane {
    Slot slot = NoLink;
    std::size_t chain = 0;
    THouseRecord* record = nullptr;
};

class SideBySide {
public:
    SideBySide(RecordFile& file, std::span<const Slot> heads, const SoughtText& number, ChainWalk& walk,
               std::vector<std::vector<Slot>>& found, std::vector<NumberList>* numbers)
        : file_(file), heads_(heads), number_(number), walk_(walk), found_(found), numbers_(numbers),
          readNumbers_(!number.IsEmpty() || numbers != nullptr)
    {
        walked_.complete = heads.size();
        for (std::size_t at = 0; at < kLanes; ++at) {
            lanes_[at].record = &records_[at];
        }
    }

    ChainsWalked Walk()
    {
        while (busy_ < kLanes && Start(lanes_[busy_])) {
            ++busy_;
        }
        while (busy_ > 0) {
            Turn();
        }
        return walked_;
    }

private:
    // Every lane a house further.
    void Turn()
    {
        for (Lane& lane : Busy()) {
            try {
                walk_.Step(lane.slot);
            } catch (...) {
                Fail(lane);
            }
        }
        DropStopped();
        ReadEach([this](const Lane& lane, std::span<RecordFile::Part> parts) {
            const std::span<std::uint8_t> bytes(lane.record->bytes);
            std::size_t count = 0;
            parts[count++] = {lane.slot, THouseRecord::kNextOffset, bytes.subspan(THouseRecord::kNextOffset)};
            if (readNumbers_) {
                parts[count++] = {lane.slot, 0, bytes.first(1)};
            }
            return count;
        });
        if (readNumbers_) {
            ReadEach([](const Lane& lane, std::span<RecordFile::Part> parts) {
                const std::span<std::uint8_t> characters = KeyCharacters(*lane.record);
                if (characters.empty()) {
                    return std::size_t{0};
                }
                parts[0] = {lane.slot, 1, characters};
                return std::size_t{1};
            });
        }
        std::size_t kept = 0;
        for (std::size_t at = 0; at < busy_; ++at) {
            Lane& lane = lanes_[at];
            const std::string_view key = readNumbers_ ? KeyText(*lane.record) : std::string_view();
            if (number_.IsEmpty() || number_.Meets(key)) {
                found_[lane.chain].push_back(lane.slot);
                if (numbers_ != nullptr) {
                    (*numbers_)[lane.chain].Add(key);
                }
            }
            lane.slot = lane.record->Next();
            WillReadRecord<THouseRecord>(file_, lane.slot);
            if (lane.slot != NoLink || Start(lane)) {
                std::swap(lanes_[kept], lane);
                ++kept;
            }
        }
        busy_ = kept;
    }

    // Reads the parts that partsOf(lane, room) puts in `room` for every lane, all in one call;
    // when that fails, lane by lane, so that the failure is laid at the right chain's door.
    template <class PartsOf>
    void ReadEach(PartsOf&& partsOf)
    {
        std::span<RecordFile::Part> parts(parts_);
        std::array<std::size_t, kLanes + 1>& firsts = firsts_;
        for (std::size_t at = 0; at < busy_; ++at) {
            firsts[at + 1] = firsts[at] + partsOf(lanes_[at], parts.subspan(firsts[at], 2));
        }
        try {
            file_.ReadParts(parts.first(firsts[busy_]));
            return;
        } catch (...) {
        }
        for (std::size_t at = 0; at < busy_; ++at) {
            try {
                file_.ReadParts(parts.subspan(firsts[at], firsts[at + 1] - firsts[at]));
            } catch (...) {
                Fail(lanes_[at]);
            }
        }
        DropStopped();
    }

    std::span<Lane> Busy() { return std::span(lanes_).first(busy_); }

    // Puts the next chain with a house on `lane`; false when none is left to walk.
    bool Start(Lane& lane)
    {
        for (; nextChain_ < walked_.complete; ++nextChain_) {
            if (heads_[nextChain_] != NoLink) {
                lane.slot = heads_[nextChain_];
                lane.chain = nextChain_++;
                WillReadRecord<THouseRecord>(file_, lane.slot);
                return true;
            }
        }
        return false;
    }

    // The error being handled stops `lane`'s chain, and every chain after it, unless an earlier
    // chain has stopped already.
    void Fail(const Lane& lane)
    {
        if (lane.chain < walked_.complete) {
            walked_.complete = lane.chain;
            walked_.error = std::current_exception();
        }
    }

    // Lets go of the lanes on chains that no longer count.
    void DropStopped()
    {
        std::size_t kept = 0;
        for (std::size_t at = 0; at < busy_; ++at) {
            if (lanes_[at].chain < walked_.complete) {
                std::swap(lanes_[kept], lanes_[at]);
                ++kept;
            }
        }
        busy_ = kept;
    }

    RecordFile& file_;
    std::span<const Slot> heads_;
    const SoughtText& number_;
    ChainWalk& walk_;
    std::vector<std::vector<Slot>>& found_;
    std::vector<NumberList>* numbers_;
    bool readNumbers_;
    ChainsWalked walked_;
    std::size_t nextChain_ = 0;
    std::array<THouseRecord, kLanes> records_;
    std::array<Lane, kLanes> lanes_;
    std::size_t busy_ = 0;
    // The parts of one read of every lane, from firsts[lane] on; kept from turn to turn.
    std::array<RecordFile::Part, 2 * kLanes> parts_;
    std::array<std::size_t, kLanes + 1> firsts_{};
};

// One empty list for each of `count` chains; the lists keep their memory.
template <class Item>
void EmptyLists(std::vector<std::vector<Item>>& lists, std::size_t count)
{
    lists.resize(count);
    for (std::vector<Item>& list : lists) {
        list.clear();
    }
}

} // namespace

const SoughtText kEveryHouse;

ChainsWalked FindHouses(RecordFile& houses, std::span<const Slot> heads, const SoughtText& number, ChainWalk& walk,
                        std::vector<std::vector<Slot>>& found, std::vector<NumberList>* numbers)
{
    EmptyLists(found, heads.size());
    if (numbers != nullptr) {
        numbers->resize(heads.size());
        for (NumberList& list : *numbers) {
            list.Clear();
        }
    }
    return SideBySide(houses, heads, number, walk, found, numbers).Walk();
}
