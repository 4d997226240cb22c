#include "app/form1.h"

#include "store/chain.h"
#include "app/level_controls.h"
#include "app/level_files.h"
#include "store/replace.h"
#include "app/selection_path.h"
#include "views/show_chain_in_list.h"
#include "store/slots.h"

#include <vector>

namespace {

// Loads the selected entry of `level` into its group's controls and shows the replace button.
void LoadForReplace(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    const std::vector<Selected> selected = SelectionsOf(form, static_cast<int>(level) + 1);
    SelectionPath path = ResolveSelectionPath(form.Files, selected);
    std::vector<std::string> fields;
    if (level == Level::House) {
        form.Files.HouseFile.Open(THouseRecord::kSize);
        fields = FindSelected<THouseRecord>(form.Files.HouseFile, path.HeadOf(level), selected.back()).record.ValueFields();
    } else {
        const Located<TBranchRecord>* entries[] = {&path.district, &path.office, &path.street};
        fields = entries[static_cast<int>(level)]->record.ValueFields();
    }
    SetFieldTexts(form, level, fields);
    form.ShowReplaceButton(ReplaceButtonOf(form, level), AddButtonOf(form, level), true);
    CloseDownTo(form.Files, level);
}

template <class Record>
void ReplaceSelected(TForm1& form, Level level, Slot& head, const Selected& entry, const HeadHolder& holder)
{
    Record image = Record::Blank();
    image.SetValueFields(FieldTextsOf(form, level));
    ReplaceInChain<Record>(FileOf(form.Files, level), head, entry, image, holder);
}

// Writes the controls' values into the entry selected now, moves it to its place by the new
// key, refills the level's list and hides the replace button.
void CommitReplace(TForm1& form, Level level)
{
    const std::vector<Selected> selected = SelectionsOf(form, static_cast<int>(level) + 1);
    const std::vector<Selected> parents(selected.begin(), selected.end() - 1);
    SelectionPath path = ResolveSelectionPath(form.Files, parents);
    Slot head = path.HeadOf(level);
    RecordFile& file = FileOf(form.Files, level);
    if (level != Level::District) {
        file.Open(RecordSizeOf(level));
    }
    const HeadHolder holder = HolderOfChain(form.Files, path, level);
    if (level == Level::House) {
        ReplaceSelected<THouseRecord>(form, level, head, selected.back(), holder);
    } else {
        ReplaceSelected<TBranchRecord>(form, level, head, selected.back(), holder);
    }

    if (level == Level::District) {
        path.root.SetNext(head);
        WriteRecordAt(form.Files.DistrictFile, kRootSlot, path.root);
        form.Files.DistrictFile.Close();
        form.Files.DistrictFile.Open(TBranchRecord::kSize);
        head = ReadRecordAt<TBranchRecord>(form.Files.DistrictFile, kRootSlot).Next();
        form.Files.DistrictFile.Close();
    } else {
        Located<TBranchRecord>& parent = path.ParentOf(level);
        parent.record.SetChild(head);
        WriteRecordAt(holder.file, parent.slot, parent.record);
        CloseDownTo(form.Files, level == Level::House ? Level::Street : level);
    }
    ShowChainInList(file, head, ListOf(form, level), level);
    form.ShowReplaceButton(ReplaceButtonOf(form, level), AddButtonOf(form, level), false);
}

} // namespace

void TForm1::N21Click() { LoadForReplace(*this, Level::District); }
void TForm1::N22Click() { LoadForReplace(*this, Level::Office); }
void TForm1::N23Click() { LoadForReplace(*this, Level::Street); }
void TForm1::N24Click() { LoadForReplace(*this, Level::House); }

void TForm1::BitBtn1Click() { CommitReplace(*this, Level::District); }
void TForm1::BitBtn2Click() { CommitReplace(*this, Level::Office); }
void TForm1::BitBtn3Click() { CommitReplace(*this, Level::Street); }
void TForm1::BitBtn4Click() { CommitReplace(*this, Level::House); }
