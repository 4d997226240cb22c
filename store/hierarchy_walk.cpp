#include "store/hierarchy_walk.h"

#include "store/chain.h"
#include "store/database_stamp.h"
#include "store/street_houses.h"
#include "store/slots.h"

#include <algorithm>
#include <exception>
#include <type_traits>
#include <vector>

void HierarchyVisitor::EnterBranch(Level, const TBranchRecord&, bool) {}

void HierarchyVisitor::LeaveBranch(Level) {}

void HierarchyVisitor::House(const THouseRecord&) {}

namespace {

// The selected entries resolved from the root down, and the head of the chain below the last.
struct ResolvedScope {
    std::vector<TBranchRecord> entries;
    Slot head = NoLink;
};

ResolvedScope ResolveScope(FileSet& files, std::span<const Selected> scope)
{
    ResolvedScope resolved;
    resolved.head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    const std::size_t depth = std::min(scope.size(), kLevelCount - 1);
    for (std::size_t at = 0; at < depth; ++at) {
        const Level level = LevelAt(at);
        const auto found = FindSelected<TBranchRecord>(FileOf(files, level), resolved.head, scope[at]);
        resolved.entries.push_back(found.record);
        resolved.head = found.record.Child();
    }
    return resolved;
}

// One walk down the hierarchy; the marks of the records met are the walk's, per level.
class Walker {
public:
    Walker(FileSet& files, const HouseCriteria& criteria, HierarchyVisitor& visitor, HouseNumbers* remembered,
           Remembering how)
        : files_(files), visitor_(visitor),
          streetHouses_(files.HouseFile, sought_[IndexOf(Level::House)], visited_[IndexOf(Level::House)], remembered,
                        how)
    {
        for (const Level level : kLevels) {
            sought_[IndexOf(level)] = SoughtText(criteria.keys[IndexOf(level)], criteria.match);
        }
    }

    // The entries of the chain from `head` at `level`, and everything below them.
    void Chain(Level level, Slot head)
    {
        if (level == ParentLevel(Level::House)) {
            Streets(head);
        } else if (HasChildren(level)) {
            Walk<TBranchRecord>(level, head, [this, level](Slot, const TBranchRecord& record) { Branch(level, record); });
        } else {
            Walk<THouseRecord>(level, head, [this](Slot, const THouseRecord& house) { visitor_.House(house); });
        }
    }

    // The selected entries from `at` down, then the chain below the last.
    void Scope(const ResolvedScope& scope, std::size_t at)
    {
        if (at == scope.entries.size()) {
            Chain(LevelAt(at), scope.head);
            return;
        }
        const Level level = LevelAt(at);
        const TBranchRecord& record = scope.entries[at];
        const SoughtText& key = sought_[IndexOf(level)];
        if (!key.IsEmpty() && !key.Meets(record.Name())) {
            return;
        }
        visitor_.EnterBranch(level, record, record.Child() != NoLink);
        Scope(scope, at + 1);
        visitor_.LeaveBranch(level);
    }

private:
    void Branch(Level level, const TBranchRecord& record)
    {
        const Slot child = record.Child();
        visitor_.EnterBranch(level, record, child != NoLink);
        if (child != NoLink) {
            Chain(ChildLevel(level), child);
        }
        visitor_.LeaveBranch(level);
    }

    // The streets of the chain from `head` that meet their key, each with its houses that meet
    // theirs. The streets are read first, then their houses gathered; then each street is given
    // with its houses in chain order. What stops the walk stops it where a walk of one street
    // after the other would have stopped, after the streets and houses before it.
    void Streets(Slot head)
    {
        streets_.clear();
        streetSlots_.clear();
        houseHeads_.clear();
        std::exception_ptr streetsError;
        try {
            Walk<TBranchRecord>(Level::Street, head, [this](Slot slot, const TBranchRecord& street) {
                streets_.push_back(street);
                streetSlots_.push_back(slot);
                houseHeads_.push_back(street.Child());
            });
        } catch (...) {
            streetsError = std::current_exception();
        }
        const ChainsWalked walked = streetHouses_.Gather(streetSlots_, houseHeads_);
        RecordFile& file = FileOf(files_, Level::House);
        for (std::size_t at = 0; at < walked.complete; ++at) {
            visitor_.EnterBranch(Level::Street, streets_[at], houseHeads_[at] != NoLink);
            Houses(file, streetHouses_.Of(at));
            visitor_.LeaveBranch(Level::Street);
        }
        if (walked.error) {
            visitor_.EnterBranch(Level::Street, streets_[walked.complete], true);
            Houses(file, streetHouses_.Of(walked.complete));
            std::rethrow_exception(walked.error);
        }
        if (streetsError) {
            std::rethrow_exception(streetsError);
        }
    }

    // The houses at `slots`, each read whole, the next on its way meanwhile.
    void Houses(RecordFile& file, std::span<const Slot> slots)
    {
        for (std::size_t at = 0; at < slots.size(); ++at) {
            if (at + 1 < slots.size()) {
                WillReadRecord<THouseRecord>(file, slots[at + 1]);
            }
            visitor_.House(ReadRecordAt<THouseRecord>(file, slots[at]));
        }
    }

    // Without a key every record is read whole; with one, whole only those that carry it.
    template <class Record, class Visit>
    void Walk(Level level, Slot head, Visit&& visit)
    {
        RecordFile& file = FileOf(files_, level);
        VisitedSlots& visited = visited_[IndexOf(level)];
        const SoughtText& key = sought_[IndexOf(level)];
        if (key.IsEmpty()) {
            WalkChain<Record>(file, head, visit, visited);
        } else {
            WalkChainWhere<Record>(file, head, [&key](const std::string& found) { return key.Meets(found); }, visit,
                                   visited);
        }
    }

    FileSet& files_;
    std::array<SoughtText, kLevelCount> sought_;
    HierarchyVisitor& visitor_;
    std::array<VisitedSlots, kLevelCount> visited_;
    // The streets of one chain, their slots and the heads of their house chains; kept from
    // chain to chain for their memory.
    std::vector<TBranchRecord> streets_;
    std::vector<Slot> streetSlots_;
    std::vector<Slot> houseHeads_;
    StreetHouses streetHouses_;
};

// How a walk of `scope` by `criteria` uses `remembered`: what it holds while it is the
// database's, and a walk that meets every house records them anew.
Remembering HowToRemember(FileSet& files, std::span<const Selected> scope, const HouseCriteria& criteria,
                          HouseNumbers* remembered, bool recordAnew, DatabaseStamp& stamp)
{
    if (remembered == nullptr) {
        return Remembering::None;
    }
    stamp = StampOf(files);
    if (remembered->Holds(stamp)) {
        return Remembering::Use;
    }
    remembered->Clear();
    const bool everyStreet = scope.empty() && std::all_of(kBranchLevels.begin(), kBranchLevels.end(), [&](Level level) {
                                 return criteria.keys[IndexOf(level)].empty();
                             });
    return everyStreet && recordAnew ? Remembering::Record : Remembering::None;
}

} // namespace

void OpenLevelFiles(FileSet& files)
{
    for (const Level level : kLevels) {
        FileOf(files, level).Open(InfoOf(level).shape.size);
    }
}

void WalkHouses(FileSet& files, std::span<const Selected> scope, const HouseCriteria& criteria,
                HierarchyVisitor& visitor, HouseNumbers* remembered, bool recordAnew)
{
    DatabaseStamp stamp;
    const Remembering how = HowToRemember(files, scope, criteria, remembered, recordAnew, stamp);
    try {
        const ResolvedScope resolved = ResolveScope(files, scope);
        Walker(files, criteria, visitor, remembered, how).Scope(resolved, 0);
    } catch (...) {
        if (how == Remembering::Record) {
            // Its memory too: the walk may have stopped for the want of it.
            *remembered = HouseNumbers();
        }
        throw;
    }
    if (how == Remembering::Record) {
        remembered->Complete(stamp);
    }
}

void WalkChildren(FileSet& files, std::span<const Selected> selected, HierarchyVisitor& visitor)
{
    const ResolvedScope resolved = ResolveScope(files, selected);
    const Level level = LevelAt(resolved.entries.size());
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        WalkChain<Record>(FileOf(files, level), resolved.head, [&](Slot, const Record& record) {
            if constexpr (std::is_same_v<Record, THouseRecord>) {
                visitor.House(record);
            } else {
                visitor.EnterBranch(level, record, record.Child() != NoLink);
                visitor.LeaveBranch(level);
            }
        });
    });
}
