#include "tools/town_walk.h"

#include "store/chain.h"
#include "tools/levels.h"
#include "store/slots.h"

namespace {

void WalkBranches(FileSet& files, int level, Slot head, TownVisitor& visitor)
{
    RecordFile& file = LevelFiles(files)[level].file;
    WalkChain<TBranchRecord>(file, head, [&](Slot, const TBranchRecord& record) {
        const Slot child = record.Child();
        visitor.EnterBranch(level, record, child != NoLink);
        if (child != NoLink && level + 1 == HouseLevel) {
            WalkChain<THouseRecord>(files.HouseFile, child,
                                    [&](Slot, const THouseRecord& house) { visitor.House(house); });
        } else if (child != NoLink) {
            WalkBranches(files, level + 1, child, visitor);
        }
        visitor.LeaveBranch(level);
    });
}

} // namespace

void WalkTown(FileSet& files, TownVisitor& visitor)
{
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    WalkBranches(files, DistrictLevel, root.Next(), visitor);
}
