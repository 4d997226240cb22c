#include "app/form1.h"

#include "store/chain.h"
#include "store/delete.h"
#include "app/level_controls.h"
#include "app/level_files.h"
#include "app/selection_path.h"
#include "views/show_chain_in_list.h"

namespace {

// Deletes the selected office, street or house with everything below it; the parent is
// written back always, and the level's list refilled without a selection.
void DeleteBelowDistrict(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    const int depth = static_cast<int>(level);
    FileSet& files = form.Files;
    // Resolving the parents opens their files; the level's file and those below it follow.
    SelectionPath path = ResolveSelectionPath(files, SelectionsOf(form, depth));
    for (int i = depth; i <= static_cast<int>(Level::House); ++i) {
        const auto below = static_cast<Level>(i);
        FileOf(files, below).Open(RecordSizeOf(below));
    }
    Located<TBranchRecord>& parent = path.ParentOf(level);
    const HeadHolder holder = HolderOfChain(files, path, level);
    const Selected entry = SelectionOf(ListOf(form, level));
    Slot head = parent.record.Child();
    switch (level) {
    case Level::Office: DeleteOffice(files.OfficeFile, files.StreetFile, files.HouseFile, head, entry, holder); break;
    case Level::Street: DeleteStreet(files.StreetFile, files.HouseFile, head, entry, holder); break;
    case Level::House: DeleteHouse(files.HouseFile, head, entry, holder); break;
    case Level::District: return;
    }
    parent.record.SetChild(head);
    WriteRecordAt(holder.file, parent.slot, parent.record);
    CloseDownTo(files, Level::House);
    ShowChainInList(FileOf(files, level), head, ListOf(form, level), level);
}

} // namespace

void TForm1::N17Click()
{
    if (ListBox1->SelectedIndex() < 0) {
        return;
    }
    Files.DistrictFile.Open(TBranchRecord::kSize);
    TBranchRecord root = ReadRecordAt<TBranchRecord>(Files.DistrictFile, kRootSlot);
    Files.OfficeFile.Open(TBranchRecord::kSize);
    Files.StreetFile.Open(TBranchRecord::kSize);
    Files.HouseFile.Open(THouseRecord::kSize);
    Slot head = root.Next();
    DeleteDistrict(Files, head, SelectionOf(ListBox1));
    root.SetNext(head);
    WriteRecordAt(Files.DistrictFile, kRootSlot, root);
    Files.DistrictFile.Close();
    Files.DistrictFile.Open(TBranchRecord::kSize);
    root = ReadRecordAt<TBranchRecord>(Files.DistrictFile, kRootSlot);
    Files.DistrictFile.Close();
    Files.OfficeFile.Close();
    Files.StreetFile.Close();
    Files.HouseFile.Close();
    ShowChainInList(Files.DistrictFile, root.Next(), ListBox1, Level::District);
}

void TForm1::N18Click() { DeleteBelowDistrict(*this, Level::Office); }
void TForm1::N19Click() { DeleteBelowDistrict(*this, Level::Street); }
void TForm1::N20Click() { DeleteBelowDistrict(*this, Level::House); }
