#include "store/delete.h"

#include "store/chain.h"
#include "store/house_chains.h"
#include "store/io_error.h"
#include "store/quoted_text.h"
#include "store/slots.h"

#include <array>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The files of a chain's level and of every level below it, down to the house file. Every
// file but the last holds branch records.
using FilesDownward = std::span<RecordFile* const>;

template <class Record>
constexpr RecordShape ShapeOf()
{
    return {Record::kSize, Record::kNextOffset};
}

DamagedFileError Damaged(const RecordFile& file, Slot slot, const char* what)
{
    return DamagedFileError("Файл " + QuotedText(file.Path()) + " повреждён: запись " + std::to_string(slot) + " " + what);
}

DamagedFileError ReservedSlotLinked(const RecordFile& file, Slot slot)
{
    return Damaged(file, slot, "служебная, а цепочка ссылается на неё.");
}

// The slots one command has released, one mark per record of each file it released in. A
// damaged file whose links loop, or share a chain between two parents, would otherwise have a
// slot released twice and the free chain turned into a loop that later adds follow into live
// records. The marks take memory only for the records met.
class ReleaseGuard {
public:
    void Admit(RecordFile& file, Slot slot)
    {
        if (slot >= 0 && slot < file.ReservedRecords()) {
            throw ReservedSlotLinked(file, slot);
        }
        if (slot < 0) {
            return; // the read fails with the file layer's own error
        }
        if (!released_[&file].Mark(slot)) {
            throw Damaged(file, slot, "встречается в цепочках дважды: они замкнуты в кольцо или пересекаются.");
        }
    }

private:
    std::map<const RecordFile*, VisitedSlots> released_;
};

// Each file's free chain, its header stored once every slot of the file is released.
class FreeChains {
public:
    void Release(RecordFile& file, RecordShape shape, Slot slot)
    {
        auto chain = chains_.find(&file);
        if (chain == chains_.end()) {
            chain = chains_.try_emplace(&file, file, shape).first;
        }
        chain->second.Release(slot);
    }

    void StoreHeaders()
    {
        for (auto& [file, chain] : chains_) {
            chain.StoreHeader();
        }
    }

private:
    std::map<const RecordFile*, SlotRelease> chains_;
};

// What one release of a subtree keeps.
struct Release {
    ReleaseGuard guard;
    FreeChains chains;
};

void ReleaseChain(FilesDownward levels, Slot& head, Release& release);

void ReleaseDescendants(FilesDownward, const THouseRecord&, Release&) {}

void ReleaseDescendants(FilesDownward levels, const TBranchRecord& record, Release& release)
{
    Slot child = record.Child();
    ReleaseChain(levels.subspan(1), child, release);
}

// The houses below a chain of streets, walked side by side before any of them is released:
// for the streets before `complete`, found[i] holds the houses of the chain's i-th street in
// chain order and next[i] the street after it. Walked one chain after the other, every house
// waits for its record to come from memory in turn; side by side those waits overlap. Nothing
// is released here, and from the first street whose walk did not end well the release walks on
// as ever, meeting the damage or the failed read itself and reporting it in its own words.
struct HousesAhead {
    std::vector<std::vector<Slot>> found;
    std::vector<Slot> next;
    std::size_t complete = 0;
};

HousesAhead WalkHousesAhead(RecordFile& streets, Slot head, RecordFile& houses)
{
    HousesAhead ahead;
    std::vector<Slot> heads;
    try {
        ChainWalk walk(streets);
        for (Slot slot = head; slot != NoLink;) {
            walk.Step(slot);
            TBranchRecord street;
            ReadLinks(streets, slot, street);
            heads.push_back(street.Child());
            slot = street.Next();
            ahead.next.push_back(slot);
        }
    } catch (const std::runtime_error&) {
        // The streets before the one that failed have their houses walked all the same.
    }
    ChainWalk walk(houses);
    ahead.complete = FindHouses(houses, heads, kEveryHouse, walk, ahead.found).complete;
    return ahead;
}

// Releases the houses of one street, walked ahead, in their chain's order.
void ReleaseHouses(RecordFile& houses, std::span<const Slot> slots, Release& release)
{
    for (const Slot slot : slots) {
        release.guard.Admit(houses, slot);
        release.chains.Release(houses, ShapeOf<THouseRecord>(), slot);
    }
}

// A loop along the chain, recursing only into the next level down, so the depth is at most
// the four levels whatever the chains' lengths. The houses below a chain of streets are walked
// ahead of it.
template <class Record>
void ReleaseChainOf(FilesDownward levels, Slot& head, Release& release)
{
    RecordFile& file = *levels.front();
    const HousesAhead ahead = levels.size() == 2 ? WalkHousesAhead(file, head, *levels[1]) : HousesAhead{};
    for (std::size_t index = 0; head != NoLink; ++index) {
        const Slot slot = head;
        release.guard.Admit(file, slot);
        if (index < ahead.complete) {
            head = ahead.next[index];
            ReleaseHouses(*levels[1], ahead.found[index], release);
        } else {
            // Read before release: the release overwrites the record with the header's image.
            // Only the links lead on; the rest of the record is read once, by the commit.
            Record record;
            ReadLinks(file, slot, record);
            head = record.Next();
            ReleaseDescendants(levels, record, release);
        }
        release.chains.Release(file, ShapeOf<Record>(), slot);
    }
}

void ReleaseChain(FilesDownward levels, Slot& head, Release& release)
{
    if (levels.size() == 1) {
        ReleaseChainOf<THouseRecord>(levels, head, release);
    } else {
        ReleaseChainOf<TBranchRecord>(levels, head, release);
    }
}

template <class Record>
void Unlink(RecordFile& file, Slot& head, const Located<Record>& entry, const HeadHolder& holder)
{
    const Slot next = entry.record.Next();
    if (entry.predecessor == NoLink) {
        StoreHead(holder, next);
        head = next;
        return;
    }
    Record before = ReadRecordAt<Record>(file, entry.predecessor);
    before.SetNext(next);
    WriteRecordAt(file, entry.predecessor, before);
}

template <class Record>
void DeleteFromChain(FilesDownward levels, Slot& head, const Selected& selected, const HeadHolder& holder)
{
    RecordFile& file = *levels.front();
    const Located<Record> entry = FindSelected<Record>(file, head, selected);
    if (entry.slot < file.ReservedRecords()) {
        throw ReservedSlotLinked(file, entry.slot);
    }
    Unlink(file, head, entry, holder);
    Release release;
    ReleaseDescendants(levels, entry.record, release);
    release.chains.Release(file, ShapeOf<Record>(), entry.slot);
    release.chains.StoreHeaders();
}

} // namespace

void DeleteInChain(FileSet& files, Level level, Slot& head, const Selected& entry, const HeadHolder& holder)
{
    std::array<RecordFile*, kLevelCount> downward{};
    for (std::size_t i = IndexOf(level); i < kLevelCount; ++i) {
        downward[i - IndexOf(level)] = &FileOf(files, LevelAt(i));
    }
    const FilesDownward levels(downward.data(), kLevelCount - IndexOf(level));
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        DeleteFromChain<Record>(levels, head, entry, holder);
    });
}
