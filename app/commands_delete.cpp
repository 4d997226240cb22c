#include "app/form1.h"

#include "app/level_controls.h"
#include "store/entry_commands.h"
#include "views/show_chain_in_list.h"

namespace {

// Deletes the entry selected at `level` with everything below it, and refills the level's
// list without a selection.
void DeleteSelected(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    const std::vector<Selected> path = SelectionsDownTo(form, level);
    const Slot head = DeleteEntry(form.Files, level, path);
    form.RecordChange(level, "удаление", path.back().name, std::nullopt);
    ShowChainInList(FileOf(form.Files, level), head, ListOf(form, level), level);
}

} // namespace

void TForm1::N17Click() { DeleteSelected(*this, Level::District); }
void TForm1::N18Click() { DeleteSelected(*this, Level::Office); }
void TForm1::N19Click() { DeleteSelected(*this, Level::Street); }
void TForm1::N20Click() { DeleteSelected(*this, Level::House); }
