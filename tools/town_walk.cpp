#include "tools/town_walk.h"

#include "store/chain.h"
#include "store/level.h"
#include "store/slots.h"

#include <array>

namespace {

// Every record is met at most once: chains joined in a damaged file stop the walk.
using VisitedPerLevel = std::array<VisitedSlots, kLevelCount>;

void WalkBranches(FileSet& files, Level level, Slot head, TownVisitor& visitor, VisitedPerLevel& visited)
{
    WalkChain<TBranchRecord>(FileOf(files, level), head, [&](Slot, const TBranchRecord& record) {
        const Slot child = record.Child();
        const Level below = ChildLevel(level);
        visitor.EnterBranch(level, record, child != NoLink);
        if (child != NoLink && !HasChildren(below)) {
            WalkChain<THouseRecord>(
                FileOf(files, below), child, [&](Slot, const THouseRecord& house) { visitor.House(house); },
                visited[IndexOf(below)]);
        } else if (child != NoLink) {
            WalkBranches(files, below, child, visitor, visited);
        }
        visitor.LeaveBranch(level);
    }, visited[IndexOf(level)]);
}

} // namespace

void WalkTown(FileSet& files, TownVisitor& visitor)
{
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    VisitedPerLevel visited;
    WalkBranches(files, Level::District, root.Next(), visitor, visited);
}
