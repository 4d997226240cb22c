#include "app/form1.h"

#include "app/level_controls.h"
#include "store/entry_commands.h"
#include "views/show_chain_in_list.h"

#include "platform/platform_error.h"
#include "store/quoted_text.h"

#include <vector>

namespace {

// Loads the selected entry of `level` into its group's controls and shows the replace button.
void LoadForReplace(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    const std::vector<Selected> path = SelectionsDownTo(form, level);
    SetFieldTexts(form, level, SelectedEntryFields(form.Files, level, path));
    form.LoadedForReplace[IndexOf(level)] = path;
    form.ShowReplaceButton(ReplaceButtonOf(form, level), AddButtonOf(form, level), true);
}

// The values in the group are those of the entry "Замена" loaded: written over another entry
// selected since, they would replace what the clerk never saw.
void RequireLoadedEntry(TForm1& form, Level level, const std::vector<Selected>& selected)
{
    const auto& loaded = form.LoadedForReplace[IndexOf(level)];
    if (!loaded || *loaded == selected) {
        return;
    }
    throw PlatformError("В группе загружена запись " + QuotedName(loaded->back().name) +
                        ", а выбрана " + QuotedName(selected.back().name) +
                        ". Ничего не заменено: выберите загруженную запись или загрузите выбранную командой "
                        "«Замена».");
}

// Writes the controls' values into the entry selected now, moves it to its place by the new
// key, refills the level's list and hides the replace button.
void CommitReplace(TForm1& form, Level level)
{
    const std::vector<Selected> selected = SelectionsDownTo(form, level);
    RequireLoadedEntry(form, level, selected);
    const std::vector<std::string> fields = FieldTextsOf(form, level);
    const Slot head = ReplaceEntry(form.Files, level, selected, fields);
    form.LoadedForReplace[IndexOf(level)].reset();
    form.RecordChange(level, "замена", selected.back().name, fields[0]);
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
