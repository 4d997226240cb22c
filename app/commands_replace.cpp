#include "app/form1.h"

#include "app/level_controls.h"
#include "store/entry_commands.h"
#include "views/show_chain_in_list.h"

#include <vector>

namespace {

// Loads the selected entry of `level` into its group's controls and shows the replace button.
void LoadForReplace(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    SetFieldTexts(form, level, SelectedEntryFields(form.Files, level, SelectionsDownTo(form, level)));
    form.ShowReplaceButton(ReplaceButtonOf(form, level), AddButtonOf(form, level), true);
}

// Writes the controls' values into the entry selected now, moves it to its place by the new
// key, refills the level's list and hides the replace button.
void CommitReplace(TForm1& form, Level level)
{
    const Slot head = ReplaceEntry(form.Files, level, SelectionsDownTo(form, level), FieldTextsOf(form, level));
    ShowChainInList(FileOf(form.Files, level), head, ListOf(form, level), level);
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
