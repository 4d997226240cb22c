#include "tools/town_store.h"

#include "store/chain.h"
#include "store/slots.h"
#include "tools/block_writer.h"
#include "tools/database_files.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace {

template <class Entry>
constexpr bool kIsHouse = std::is_same_v<Entry, HouseEntry>;

template <class Entry>
std::string_view KeyOf(const Entry& entry)
{
    if constexpr (kIsHouse<Entry>) {
        return entry.fields[THouseRecord::Number];
    } else {
        return entry.name;
    }
}

template <class Entry>
auto RecordOf(const Entry& entry)
{
    if constexpr (kIsHouse<Entry>) {
        THouseRecord record = THouseRecord::Blank();
        for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
            record.Set(static_cast<THouseRecord::Field>(field), entry.fields[static_cast<std::size_t>(field)]);
        }
        return record;
    } else {
        TBranchRecord record = TBranchRecord::Blank();
        record.SetName(entry.name);
        record.SetInfo(entry.info);
        return record;
    }
}

// The given positions of a chain's entries in chain order: by key, equal keys as given.
template <class Entry>
std::vector<std::size_t> ChainOrder(const std::vector<Entry>& chain)
{
    std::vector<std::size_t> order(chain.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CompareKeys(KeyOf(chain[a]), KeyOf(chain[b])) < 0;
    });
    return order;
}

// The given position of the chain's first entry: the first of the least keys.
template <class Entry>
std::size_t FirstInChain(const std::vector<Entry>& chain)
{
    std::size_t first = 0;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        if (CompareKeys(KeyOf(chain[i]), KeyOf(chain[first])) < 0) {
            first = i;
        }
    }
    return first;
}

// A chain added last to first from `base` on: the slot its entry at given position `i` takes.
Slot SlotOf(Slot base, std::size_t length, std::size_t i) { return base + static_cast<Slot>(length - 1 - i); }

template <class Entry>
using Chains = std::vector<const std::vector<Entry>*>;

class LevelWriter {
public:
    LevelWriter(FileSet& files, long total, const ProgressReport& progress)
        : files_(files), total_(total), progress_(progress)
    {
    }

    // Writes the chains of `level`, in order, and below them the levels further down.
    template <class Entry>
    void Write(Level level, const Chains<Entry>& chains)
    {
        WriteFile(level, chains);
        if constexpr (!kIsHouse<Entry>) {
            Chains<typename Entry::ChildEntry> childChains;
            for (const std::vector<Entry>* chain : chains) {
                for (const Entry& entry : *chain) {
                    childChains.push_back(&entry.children);
                }
            }
            Write(ChildLevel(level), childChains);
        }
    }

    long Written() const { return written_; }

private:
    template <class Entry>
    void WriteFile(Level level, const Chains<Entry>& chains)
    {
        BlockWriter out(FileOf(files_, level).System(), FileOf(files_, level).Path());
        Slot slot = InfoOf(level).shape.reservedRecords;
        Slot childSlot = kOtherReservedRecords;
        for (const std::vector<Entry>* chain : chains) {
            childSlot = WriteChain(out, *chain, slot, childSlot);
            slot += static_cast<Slot>(chain->size());
        }
        out.Finish();
    }

    // Writes one chain from `base` on; its entries' children take the slots from `childBase`
    // on, chain after chain in given order. Returns the slot after the last child.
    template <class Entry>
    Slot WriteChain(BlockWriter& out, const std::vector<Entry>& chain, Slot base, Slot childBase)
    {
        const std::size_t length = chain.size();
        const std::vector<std::size_t> order = ChainOrder(chain);
        std::vector<Slot> next(length, NoLink);
        for (std::size_t k = 0; k + 1 < length; ++k) {
            next[order[k]] = SlotOf(base, length, order[k + 1]);
        }
        std::vector<Slot> child(length, NoLink);
        if constexpr (!kIsHouse<Entry>) {
            for (std::size_t i = 0; i < length; ++i) {
                const auto& children = chain[i].children;
                if (!children.empty()) {
                    child[i] = SlotOf(childBase, children.size(), FirstInChain(children));
                }
                childBase += static_cast<Slot>(children.size());
            }
        }
        for (std::size_t i = length; i-- > 0;) {
            auto record = RecordOf(chain[i]);
            record.SetNext(next[i]);
            if constexpr (!kIsHouse<Entry>) {
                record.SetChild(child[i]);
            }
            out.Append(record.bytes);
            Tick();
        }
        return childBase;
    }

    void Tick()
    {
        constexpr long kProgressEvery = 1L << 14;
        if (++written_ % kProgressEvery == 0 && progress_) {
            progress_(written_, total_);
        }
    }

    FileSet& files_;
    long total_;
    const ProgressReport& progress_;
    long written_ = 0;
};

LevelCounts CountEntries(const Town& town)
{
    LevelCounts counts{};
    counts[IndexOf(Level::District)] = static_cast<long>(town.districts.size());
    for (const DistrictEntry& district : town.districts) {
        counts[IndexOf(Level::Office)] += static_cast<long>(district.children.size());
        for (const OfficeEntry& office : district.children) {
            counts[IndexOf(Level::Street)] += static_cast<long>(office.children.size());
            for (const StreetEntry& street : office.children) {
                counts[IndexOf(Level::House)] += static_cast<long>(street.children.size());
            }
        }
    }
    return counts;
}

} // namespace

LevelCounts WriteTown(const Town& town, FileSet& files, const ProgressReport& progress)
{
    const LevelCounts counts = CountEntries(town);
    CreateNewDatabase(files);
    LevelWriter writer(files, std::accumulate(counts.begin(), counts.end(), 0L), progress);
    writer.Write(Level::District, Chains<DistrictEntry>{&town.districts});
    if (!town.districts.empty()) {
        RecordFile& file = files.DistrictFile;
        WithFileNamed(file, "write", [&] {
            file.Open(TBranchRecord::kSize);
            TBranchRecord root = ReadRecordAt<TBranchRecord>(file, kRootSlot);
            root.SetNext(SlotOf(kDistrictReservedRecords, town.districts.size(), FirstInChain(town.districts)));
            WriteRecordAt(file, kRootSlot, root);
            file.Close();
        });
    }
    if (progress) {
        progress(writer.Written(), writer.Written());
    }
    return counts;
}
