/*
 * Follows the user's selections from the root record downwards: each resolved entry supplies the
 * head of the chain searched next. The same rule tells where a level's head is stored.
 */
#include "store/selection_path.h"

#include "store/chain.h"
#include "store/slots.h"

Slot SelectionPath::HeadOf(Level level) const
{
    if (InfoOf(level).headKeeper == HeadKeeper::RootNext) {
        return root.Next();
    }
    return EntryOf(ParentLevel(level)).record.Child();
}

SelectionPath ResolveSelectionPath(FileSet& files, std::span<const Selected> selected)
{
    SelectionPath path;
    files.DistrictFile.Open(TBranchRecord::kSize);
    path.root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    // Stops at the first level without children, so a selected house is not resolved here.
    for (std::size_t depth = 0; depth < selected.size() && HasChildren(LevelAt(depth)); ++depth) {
        const Level level = LevelAt(depth);
        RecordFile& file = FileOf(files, level);
        // The district file is already open for the root; opening it again would close and reopen
        // it.
        if (level != Level::District) {
            file.Open(TBranchRecord::kSize);
        }
        path.EntryOf(level) = FindSelected<TBranchRecord>(file, path.HeadOf(level), selected[depth]);
    }
    return path;
}

HeadHolder HolderOfChain(FileSet& files, const SelectionPath& path, Level level)
{
    const Slot parentSlot =
        InfoOf(level).headKeeper == HeadKeeper::RootNext ? NoLink : path.EntryOf(ParentLevel(level)).slot;
    return HolderOfChain(files, level, parentSlot);
}
