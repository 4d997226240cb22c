#include "form1.h"

#include "chain.h"
#include "level_controls.h"
#include "level_files.h"
#include "replace.h"
#include "selection_path.h"
#include "show_chain_in_list.h"
#include "slots.h"
#include "text_boundary.h"

#include <QLineEdit>

#include <variant>
#include <vector>

namespace {

// The controls that show and supply a level's value fields, in field order.
using FieldControl = std::variant<QLineEdit*, ComboBox*>;

std::vector<FieldControl> FieldControlsOf(TForm1& form, Level level)
{
    switch (level) {
    case Level::District: return {form.Edit1, form.Edit3};
    case Level::Office: return {form.Edit2, form.ComboBox2};
    case Level::Street: return {form.Edit4, form.Edit5};
    case Level::House: break;
    }
    return {form.ComboBox1, form.ComboBox3, form.ComboBox4, form.Edit6, form.Edit7};
}

std::string TextOfControl(const FieldControl& control)
{
    return std::visit([](auto* box) { return TextOf(box); }, control);
}

void SetTextOfControl(const FieldControl& control, const std::string& text)
{
    std::visit([&text](auto* box) { SetTextOf(box, text); }, control);
}

std::vector<std::string> FieldsOf(const TBranchRecord& record) { return {record.Name(), record.Info()}; }

std::vector<std::string> FieldsOf(const THouseRecord& record)
{
    std::vector<std::string> fields;
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        fields.push_back(record.Get(static_cast<THouseRecord::Field>(field)));
    }
    return fields;
}

std::vector<Selected> SelectionsDownTo(TForm1& form, Level level)
{
    std::vector<Selected> selected;
    for (int i = 0; i <= static_cast<int>(level); ++i) {
        selected.push_back(SelectionOf(ListOf(form, static_cast<Level>(i))));
    }
    return selected;
}

void CloseDownTo(FileSet& files, Level level)
{
    for (int i = 0; i <= static_cast<int>(level); ++i) {
        FileOf(files, static_cast<Level>(i)).Close();
    }
}

// Loads the selected entry of `level` into its group's controls and shows the replace button.
void LoadForReplace(TForm1& form, Level level)
{
    for (int i = 0; i <= static_cast<int>(level); ++i) {
        if (ListOf(form, static_cast<Level>(i))->SelectedIndex() < 0) {
            return;
        }
    }
    const std::vector<Selected> selected = SelectionsDownTo(form, level);
    SelectionPath path = ResolveSelectionPath(form.Files, selected);
    std::vector<std::string> fields;
    if (level == Level::House) {
        form.Files.HouseFile.Open(THouseRecord::kSize);
        fields = FieldsOf(FindSelected<THouseRecord>(form.Files.HouseFile, path.HeadOf(level), selected.back()).record);
    } else {
        const Located<TBranchRecord>* entries[] = {&path.district, &path.office, &path.street};
        fields = FieldsOf(entries[static_cast<int>(level)]->record);
    }
    const auto controls = FieldControlsOf(form, level);
    for (size_t i = 0; i < controls.size(); ++i) {
        SetTextOfControl(controls[i], fields[i]);
    }
    form.ShowReplaceButton(ReplaceButtonOf(form, level), AddButtonOf(form, level), true);
    CloseDownTo(form.Files, level);
}

template <class Record>
Record ImageFrom(const std::vector<std::string>& fields);

template <>
TBranchRecord ImageFrom<TBranchRecord>(const std::vector<std::string>& fields)
{
    TBranchRecord image = TBranchRecord::Blank();
    image.SetName(fields[0]);
    image.SetInfo(fields[1]);
    return image;
}

template <>
THouseRecord ImageFrom<THouseRecord>(const std::vector<std::string>& fields)
{
    THouseRecord image = THouseRecord::Blank();
    for (int field = 0; field < THouseRecord::kFieldCount; ++field) {
        image.Set(static_cast<THouseRecord::Field>(field), fields[static_cast<size_t>(field)]);
    }
    return image;
}

template <class Record>
void ReplaceSelected(TForm1& form, Level level, Slot& head, const Selected& entry, const HeadHolder& holder)
{
    std::vector<std::string> fields;
    for (const FieldControl& control : FieldControlsOf(form, level)) {
        fields.push_back(TextOfControl(control));
    }
    ReplaceInChain<Record>(FileOf(form.Files, level), head, entry, ImageFrom<Record>(fields), holder);
}

// Where the head of `level`'s chain is kept: the root record, or the resolved parent.
HeadHolder HolderOfChain(FileSet& files, SelectionPath& path, Level level)
{
    if (level == Level::District) {
        return HeadHolder::Root(files.DistrictFile);
    }
    return HeadHolder::Parent(FileOf(files, static_cast<Level>(static_cast<int>(level) - 1)), path.ParentOf(level).slot);
}

// Writes the controls' values into the entry selected now, moves it to its place by the new
// key, refills the level's list and hides the replace button.
void CommitReplace(TForm1& form, Level level)
{
    const std::vector<Selected> selected = SelectionsDownTo(form, level);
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
