/*
 * Writes a whole town as a new database, one file per level, in a single forward pass over each.
 * No link is patched while a level is written: a chain's slots follow from its base and length, so
 * a parent can link to children whose file comes later. This works because the rows of each level
 * lie in the order of their parents, and because SlotOf and FirstInChain give a parent the same
 * answers WriteChain acts on. The root record is linked last, after the levels are finished.
 */
#include "tools/town_store.h"

#include "store/chain.h"
#include "store/slots.h"
#include "tools/block_writer.h"
#include "tools/database_files.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <type_traits>

namespace {

template <class Row>
constexpr bool kIsHouse = std::is_same_v<Row, HouseRow>;

template <class Row>
const std::vector<Row>& RowsOf(const TownTable& town, Level level)
{
    if constexpr (kIsHouse<Row>) {
        return town.houses;
    } else {
        return town.Branches(level);
    }
}

// The text a chain is sorted by: a house's number, a branch's name.
template <class Row>
std::string_view KeyOf(const TownTable& town, const Row& row)
{
    if constexpr (kIsHouse<Row>) {
        return town.Text(row.fields[THouseRecord::Number]);
    } else {
        return town.Text(row.name);
    }
}

// Fills in the texts alone; WriteChain sets the links before the record is written.
template <class Row>
auto RecordOf(const TownTable& town, const Row& row)
{
    if constexpr (kIsHouse<Row>) {
        THouseRecord record = THouseRecord::Blank();
        for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
            record.Set(static_cast<THouseRecord::Field>(field), town.Text(row.fields[static_cast<std::size_t>(field)]));
        }
        return record;
    } else {
        TBranchRecord record = TBranchRecord::Blank();
        record.SetName(town.Text(row.name));
        record.SetInfo(town.Text(row.info));
        return record;
    }
}

// The rows of one chain: a run of its level's list.
template <class Row>
using Chain = std::span<const Row>;

// The position in the chain of its first entry: the first of the least keys.
template <class Row>
std::size_t FirstInChain(const TownTable& town, Chain<Row> chain)
{
    std::size_t first = 0;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // The strict comparison keeps the earliest of equal keys, the same entry the stable sort
        // in WriteChain puts first. With <=, a parent could link into the middle of its chain.
        if (CompareKeys(KeyOf(town, chain[i]), KeyOf(town, chain[first])) < 0) {
            first = i;
        }
    }
    return first;
}

// A chain added last to first from `base` on: the slot its entry at given position `i` takes.
Slot SlotOf(Slot base, std::size_t length, std::size_t i) { return base + static_cast<Slot>(length - 1 - i); }

// The lengths of the chains of `level` in slot order: all districts in one chain, the
// entries of the other levels in one chain per entry of the level above.
std::vector<std::size_t> ChainLengths(const TownTable& town, Level level)
{
    if (level == Level::District) {
        return {town.Branches(Level::District).size()};
    }
    // A parent without children gives a length of 0, which writes nothing but keeps lengths and
    // parents in step.
    const std::vector<BranchRow>& parents = town.Branches(ParentLevel(level));
    std::vector<std::size_t> lengths(parents.size());
    std::transform(parents.begin(), parents.end(), lengths.begin(), [](const BranchRow& row) { return row.children; });
    return lengths;
}

// Writes the levels and counts records across them, so one writer must serve the whole town for
// its progress to add up. It keeps references to its arguments, which have to outlive it.
class LevelWriter {
public:
    LevelWriter(const TownTable& town, FileSet& files, long total, const ProgressReport& progress)
        : town_(town), files_(files), total_(total), progress_(progress)
    {
    }

    // Writes the file of `level`: its chains one after another, each from its last entry.
    template <class Row>
    void WriteFile(Level level)
    {
        const std::vector<Row>& rows = RowsOf<Row>(town_, level);
        BlockWriter out(FileOf(files_, level).System(), FileOf(files_, level).Path());
        // Entries start after the level's reserved records, and `slot` must move on exactly as
        // records are appended.
        Slot slot = InfoOf(level).shape.reservedRecords;
        std::size_t start = 0;
        // The level below is never the district level, so its first slot comes after
        // kOtherReservedRecords.
        ChildCursor children{kOtherReservedRecords, 0};
        for (const std::size_t length : ChainLengths(town_, level)) {
            WriteChain(out, level, Chain<Row>(rows).subspan(start, length), slot, children);
            slot += static_cast<Slot>(length);
            start += length;
        }
        out.Finish();
    }

    long Written() const { return written_; }

private:
    // The slot and row of the next chain's first entry on the level below.
    struct ChildCursor {
        Slot slot;
        std::size_t row;
    };

    // Writes one chain in reverse of the given order, linked in key order. Take base 10 and
    // entries C, A, B whose keys sort A, B, C: they get slots 12, 11 and 10, and order_ is 1, 2,
    // 0. A links to 10, B to 12, and C ends the chain. The parent's child link is 11, the slot of
    // A.
    template <class Row>
    void WriteChain(BlockWriter& out, [[maybe_unused]] Level level, Chain<Row> chain, Slot base,
                    [[maybe_unused]] ChildCursor& children)
    {
        const std::size_t length = chain.size();
        order_.resize(length);
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            return CompareKeys(KeyOf(town_, chain[a]), KeyOf(town_, chain[b])) < 0;
        });
        next_.assign(length, NoLink);
        // Written as k + 1 < length because length - 1 would wrap around for an empty chain.
        for (std::size_t k = 0; k + 1 < length; ++k) {
            next_[order_[k]] = SlotOf(base, length, order_[k + 1]);
        }
        child_.assign(length, NoLink);
        if constexpr (!kIsHouse<Row>) {
            const Level below = ChildLevel(level);
            for (std::size_t i = 0; i < length; ++i) {
                const std::size_t count = chain[i].children;
                // A branch without children keeps NoLink as its child.
                if (count > 0) {
                    const std::size_t first = below == Level::House
                        ? FirstInChain<HouseRow>(town_, Chain<HouseRow>(town_.houses).subspan(children.row, count))
                        : FirstInChain<BranchRow>(town_, Chain<BranchRow>(town_.Branches(below)).subspan(children.row, count));
                    child_[i] = SlotOf(children.slot, count, first);
                }
                // Slot and row advance together by each child count, so the next parent starts
                // where this one's children end.
                children.slot += static_cast<Slot>(count);
                children.row += count;
            }
        }
        // Backwards, so that the last entry lands on `base` as SlotOf assumes. The loop test
        // lowers `i` before the body uses it, which lets an unsigned index reach 0.
        for (std::size_t i = length; i-- > 0;) {
            auto record = RecordOf(town_, chain[i]);
            record.SetNext(next_[i]);
            if constexpr (!kIsHouse<Row>) {
                record.SetChild(child_[i]);
            }
            out.Append(record.bytes);
            Tick();
        }
    }

    void Tick()
    {
        constexpr long kProgressEvery = 1L << 14;
        // The count goes up even without a callback, since the increment comes first; a report
        // follows after every 16384 records.
        if (++written_ % kProgressEvery == 0 && progress_) {
            progress_(written_, total_);
        }
    }

    const TownTable& town_;
    FileSet& files_;
    long total_;
    const ProgressReport& progress_;
    long written_ = 0;
    // Kept from chain to chain to spare their allocations.
    std::vector<std::size_t> order_;
    // Indexed by an entry's given position, as child_ is, while order_ lists such positions in key
    // order.
    std::vector<Slot> next_;
    std::vector<Slot> child_;
};

LevelCounts CountEntries(const TownTable& town)
{
    LevelCounts counts{};
    for (const Level level : kBranchLevels) {
        counts[IndexOf(level)] = static_cast<long>(town.Branches(level).size());
    }
    counts[IndexOf(Level::House)] = static_cast<long>(town.houses.size());
    return counts;
}

} // namespace

LevelCounts WriteTown(const TownTable& town, FileSet& files, const ProgressReport& progress)
{
    const LevelCounts counts = CountEntries(town);
    // Comes before the levels are written, as the root record read further down has to exist by
    // then.
    CreateNewDatabase(files);
    LevelWriter writer(town, files, std::accumulate(counts.begin(), counts.end(), 0L), progress);
    // The houses' rows are of another type than the branches'.
    for (const Level level : kBranchLevels) {
        writer.WriteFile<BranchRow>(level);
    }
    writer.WriteFile<HouseRow>(Level::House);
    const std::vector<BranchRow>& districts = town.Branches(Level::District);
    // A town without districts leaves the root as CreateNewDatabase made it.
    if (!districts.empty()) {
        RecordFile& file = files.DistrictFile;
        WithFileNamed(file, "write", [&] {
            file.Open(TBranchRecord::kSize);
            // Read and written back whole, so that just the link to the first district changes.
            TBranchRecord root = ReadRecordAt<TBranchRecord>(file, kRootSlot);
            root.SetNext(SlotOf(kDistrictReservedRecords, districts.size(),
                                FirstInChain<BranchRow>(town, Chain<BranchRow>(districts))));
            WriteRecordAt(file, kRootSlot, root);
            file.Close();
        });
    }
    if (progress) {
        // Gives the same number twice, so the last report shows the work complete even when the
        // count is no multiple of 16384.
        progress(writer.Written(), writer.Written());
    }
    return counts;
}

LevelCounts WriteTown(const Town& town, FileSet& files, const ProgressReport& progress)
{
    // The temporary table lives until the call returns, long enough for the references LevelWriter
    // keeps.
    return WriteTown(TableOf(town), files, progress);
}
