#include "app/form1.h"

#include "store/add_house.h"
#include "store/chain.h"
#include "views/input_history.h"
#include "app/level_controls.h"
#include "app/level_files.h"
#include "app/selection_path.h"
#include "views/show_chain_in_grid.h"
#include "views/show_chain_in_list.h"
#include "store/slots.h"
#include "platform/text_boundary.h"

namespace {

// After an add: the level's list shows the chain with the new entry selected (without running
// the list's click), and the detail grid shows the chain with its row current. The entry is
// looked up as stored, cut to its field, so an over-long typed name still finds it. The
// level's file is left open.
void RefreshAfterAdd(TForm1& form, Level level, Slot head, const std::string& typedKey)
{
    RecordFile& file = FileOf(form.Files, level);
    ListBox* list = ListOf(form, level);
    ShowChainInList(file, head, list, level);
    const std::string storedKey = typedKey.substr(0, static_cast<size_t>(KeyCapacityOf(level)));
    int index = -1;
    const bool found = level == Level::House ? PositionInChain<THouseRecord>(file, storedKey, head, index)
                                             : PositionInChain<TBranchRecord>(file, storedKey, head, index);
    if (found) {
        list->SetSelectedIndex(index);
    } else {
        file.Open(RecordSizeOf(level));
    }
    ShowChainInGrid(file, head, form.StringGrid1, level);
    form.StringGrid1->SetRow(index + 1);
}

// A new record of the level's type with the group's texts as its value fields.
template <class Record>
Record RecordFrom(const std::vector<std::string>& fields)
{
    Record record = Record::Blank();
    record.SetValueFields(fields);
    return record;
}

// Adds an office under the selected district or a street under the selected office.
void AddBranchUnderSelection(TForm1& form, Level level)
{
    const std::vector<std::string> fields = FieldTextsOf(form, level);
    SelectionPath path = ResolveSelectionPath(form.Files, SelectionsOf(form, static_cast<int>(level)));
    Located<TBranchRecord>& parent = path.ParentOf(level);
    RecordFile& parentFile = HolderOfChain(form.Files, path, level).file;
    RecordFile& file = FileOf(form.Files, level);

    const Slot slot = AllocateSlot(file, kBranchShape);
    file.Open(TBranchRecord::kSize);
    WriteRecordAt(file, slot, RecordFrom<TBranchRecord>(fields));
    Slot head = parent.record.Child();
    InsertInOrder<TBranchRecord>(file, head, slot);
    parent.record.SetChild(head);
    WriteRecordAt(parentFile, parent.slot, parent.record);
    CloseDownTo(form.Files, level);
    RefreshAfterAdd(form, level, head, fields[0]);
}

} // namespace

void TForm1::N13Click()
{
    const std::vector<std::string> fields = FieldTextsOf(*this, Level::District);
    RecordFile& file = Files.DistrictFile;
    const Slot slot = AllocateSlot(file, kDistrictShape);
    file.Open(TBranchRecord::kSize);
    TBranchRecord root = ReadRecordAt<TBranchRecord>(file, kRootSlot);
    Slot head = root.Next();
    WriteRecordAt(file, slot, RecordFrom<TBranchRecord>(fields));
    InsertInOrder<TBranchRecord>(file, head, slot);
    root.SetNext(head);
    WriteRecordAt(file, kRootSlot, root);
    file.Close();
    file.Open(TBranchRecord::kSize);
    root = ReadRecordAt<TBranchRecord>(file, kRootSlot);
    file.Close();
    RefreshAfterAdd(*this, Level::District, root.Next(), fields[0]);
}

void TForm1::N14Click()
{
    const std::string budget = TextOf(ComboBox2);
    RememberInput("cb2.txt", budget);
    ComboBox2->addItem(FromRecordText(budget));
    SetTextOf(ComboBox2, budget);
    if (!AllSelected(*this, Level::District)) {
        return;
    }
    AddBranchUnderSelection(*this, Level::Office);
}

void TForm1::N15Click()
{
    if (!AllSelected(*this, Level::Office)) {
        return;
    }
    AddBranchUnderSelection(*this, Level::Street);
}

void TForm1::N16Click()
{
    if (!AllSelected(*this, Level::Street)) {
        return;
    }
    const std::vector<std::string> fields = FieldTextsOf(*this, Level::House);
    RememberInput("cb1.txt", fields[THouseRecord::Number]);
    RememberInput("cb3.txt", fields[THouseRecord::Kind]);
    RememberInput("cb4.txt", fields[THouseRecord::Year]);
    const std::vector<Selected> path = SelectionsOf(*this, 3);
    const Slot head = AddHouse(Files, path[0], path[1], path[2], RecordFrom<THouseRecord>(fields));
    RefreshAfterAdd(*this, Level::House, head, fields[THouseRecord::Number]);
}
