#include "app/form1.h"

#include "app/level_controls.h"
#include "store/chain.h"
#include "store/entry_commands.h"
#include "store/level.h"
#include "views/input_history.h"
#include "views/show_chain_in_grid.h"
#include "views/show_chain_in_list.h"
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
    const std::string storedKey = StoredKey(level, typedKey);
    int index = -1;
    const bool found = WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
        return PositionInChain<Record>(file, storedKey, head, index);
    });
    if (found) {
        list->SetSelectedIndex(index);
    } else {
        file.Open(InfoOf(level).shape.size);
    }
    ShowChainInGrid(file, head, form.StringGrid1, level);
    form.GridLevel = level;
    form.StringGrid1->SetRow(index + 1);
}

// Adds an entry with the group's `fields` under the entries selected in the lists above its
// level.
void AddFromGroup(TForm1& form, Level level, const std::vector<std::string>& fields)
{
    const std::vector<Selected> parents =
        level == Level::District ? std::vector<Selected>{} : SelectionsDownTo(form, ParentLevel(level));
    const Slot head = AddEntry(form.Files, level, parents, fields);
    form.RecordChange(level, "добавление", std::nullopt, fields[0]);
    RefreshAfterAdd(form, level, head, fields[0]);
}

// Whether the lists above `level` all have a selected item.
bool ParentsSelected(TForm1& form, Level level) { return AllSelected(form, ParentLevel(level)); }

} // namespace

void TForm1::N13Click() { AddFromGroup(*this, Level::District, FieldTextsOf(*this, Level::District)); }

void TForm1::N14Click()
{
    const std::string budget = TextOf(ComboBox2);
    RememberInput("cb2.txt", budget);
    ComboBox2->addItem(FromRecordText(budget));
    SetTextOf(ComboBox2, budget);
    if (!ParentsSelected(*this, Level::Office)) {
        return;
    }
    AddFromGroup(*this, Level::Office, FieldTextsOf(*this, Level::Office));
}

void TForm1::N15Click()
{
    if (!ParentsSelected(*this, Level::Street)) {
        return;
    }
    AddFromGroup(*this, Level::Street, FieldTextsOf(*this, Level::Street));
}

void TForm1::N16Click()
{
    if (!ParentsSelected(*this, Level::House)) {
        return;
    }
    const std::vector<std::string> fields = FieldTextsOf(*this, Level::House);
    RememberInput("cb1.txt", fields[THouseRecord::Number]);
    RememberInput("cb3.txt", fields[THouseRecord::Kind]);
    RememberInput("cb4.txt", fields[THouseRecord::Year]);
    AddFromGroup(*this, Level::House, fields);
}
