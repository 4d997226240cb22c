#include "tools/town_walk.h"

#include "store/chain.h"
#include "store/level.h"
#include "store/slots.h"

namespace {

void WalkBranches(FileSet& files, Level level, Slot head, TownVisitor& visitor)
{
    WalkChain<TBranchRecord>(FileOf(files, level), head, [&](Slot, const TBranchRecord& record) {
        const Slot child = record.Child();
        const Level below = ChildLevel(level);
        visitor.EnterBranch(level, record, child != NoLink);
        if (child != NoLink && !HasChildren(below)) {
            WalkChain<THouseRecord>(FileOf(files, below), child,
                                    [&](Slot, const THouseRecord& house) { visitor.House(house); });
        } else if (child != NoLink) {
            WalkBranches(files, below, child, visitor);
        }
        visitor.LeaveBranch(level);
    });
}

} // namespace

void WalkTown(FileSet& files, TownVisitor& visitor)
{
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    WalkBranches(files, Level::District, root.Next(), visitor);
}
