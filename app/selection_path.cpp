#include "selection_path.h"

#include "level_files.h"
#include "list_box.h"
#include "slots.h"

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
    return level == Level::Office ? district : level == Level::Street ? office : street;
}

SelectionPath ResolveSelectionPath(FileSet& files, const std::vector<Selected>& selected)
{
    SelectionPath path;
    files.DistrictFile.Open(TBranchRecord::kSize);
    path.root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    Located<TBranchRecord>* steps[] = {&path.district, &path.office, &path.street};
    for (size_t depth = 0; depth < selected.size() && depth < 3; ++depth) {
        const auto level = static_cast<Level>(depth);
        RecordFile& file = FileOf(files, level);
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
