#include "store/hierarchy_walk.h"

#include "store/chain.h"
#include "store/slots.h"

#include <algorithm>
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
    Walker(FileSet& files, const HouseCriteria& criteria, HierarchyVisitor& visitor)
        : files_(files), visitor_(visitor)
    {
        for (const Level level : kLevels) {
            sought_[IndexOf(level)] = SoughtText(criteria.keys[IndexOf(level)], criteria.match);
        }
    }

    // The entries of the chain from `head` at `level`, and everything below them.
    void Chain(Level level, Slot head)
    {
        if (HasChildren(level)) {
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
};

} // namespace

void OpenLevelFiles(FileSet& files)
{
    for (const Level level : kLevels) {
        FileOf(files, level).Open(InfoOf(level).shape.size);
    }
}

void WalkHouses(FileSet& files, std::span<const Selected> scope, const HouseCriteria& criteria,
                HierarchyVisitor& visitor)
{
    const ResolvedScope resolved = ResolveScope(files, scope);
    Walker(files, criteria, visitor).Scope(resolved, 0);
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
