/*
 * Turns the rows selected in the level lists into records, walking from the root down.
 * SelectionsOf gathers names and rows from the form, ResolveSelectionPath looks each one up in the
 * chain headed by the record found a step before, and HolderOfChain tells where a chain's head is
 * kept. Gathering needs a selected item in each list it reads, which AllSelected tests.
 */
#include "app/selection_path.h"

#include "app/form1.h"
#include "app/level_controls.h"
#include "app/level_files.h"
#include "platform/list_box.h"
#include "store/slots.h"

// The level above must be resolved before the call: for Street this reads `office`, filled at
// depth 1.
Slot SelectionPath::HeadOf(Level level) const
{
    switch (level) {
    case Level::District: return root.Next();
    case Level::Office: return district.record.Child();
    case Level::Street: return office.record.Child();
    case Level::House: return street.record.Child();
    }
    return NoLink;
}

Located<TBranchRecord>& SelectionPath::ParentOf(Level level)
{
    // District has no parent here and would fall through to `street`, as House does.
    return level == Level::Office ? district : level == Level::Street ? office : street;
}

SelectionPath ResolveSelectionPath(FileSet& files, const std::vector<Selected>& selected)
{
    SelectionPath path;
    files.DistrictFile.Open(TBranchRecord::kSize);
    path.root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    Located<TBranchRecord>* steps[] = {&path.district, &path.office, &path.street};
    // A fourth selection, the house, is left out: `path` holds only the three branch levels.
    for (size_t depth = 0; depth < selected.size() && depth < 3; ++depth) {
        const auto level = static_cast<Level>(depth);
        RecordFile& file = FileOf(files, level);
        // The district file was opened above to read the root.
        if (level != Level::District) {
            file.Open(TBranchRecord::kSize);
        }
        *steps[depth] = FindSelected<TBranchRecord>(file, path.HeadOf(level), selected[depth]);
    }
    return path;
}

Selected SelectionOf(const ListBox* list)
{
    const int index = list->SelectedIndex();
    return Selected{list->ItemText(index), index};
}

HeadHolder HolderOfChain(FileSet& files, const SelectionPath& path, Level level)
{
    switch (level) {
    case Level::District: return HeadHolder::Root(files.DistrictFile);
    case Level::Office: return HeadHolder::Parent(files.DistrictFile, path.district.slot);
    case Level::Street: return HeadHolder::Parent(files.OfficeFile, path.office.slot);
    case Level::House: break;
    }
    return HeadHolder::Parent(files.StreetFile, path.street.slot);
}

bool AllSelected(TForm1& form, Level level)
{
    for (int i = 0; i <= static_cast<int>(level); ++i) {
        if (ListOf(form, static_cast<Level>(i))->SelectedIndex() < 0) {
            return false;
        }
    }
    return true;
}

std::vector<Selected> SelectionsOf(TForm1& form, int count)
{
    std::vector<Selected> selected;
    for (int i = 0; i < count; ++i) {
        selected.push_back(SelectionOf(ListOf(form, static_cast<Level>(i))));
    }
    return selected;
}
