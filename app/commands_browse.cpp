#include "app/form1.h"

#include "app/level_controls.h"
#include "app/level_files.h"
#include "app/selection_path.h"
#include "views/show_chain_in_grid.h"
#include "views/show_chain_in_list.h"

#include <algorithm>

namespace {

// A click on the list of `level`: resolves the selection down to it, shows its chain in the
// detail grid with the clicked row current, and fills the next list with its children.
void BrowseLevel(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    const int depth = static_cast<int>(level);
    // A house is not resolved: its click only shows the street's houses.
    const SelectionPath path = ResolveSelectionPath(form.Files, SelectionsOf(form, std::min(depth + 1, 3)));
    RecordFile& file = FileOf(form.Files, level);
    if (level == Level::House) {
        file.Open(THouseRecord::kSize);
    }
    ShowChainInGrid(file, path.HeadOf(level), form.StringGrid1, level);
    form.StringGrid1->SetRow(ListOf(form, level)->SelectedIndex() + 1);
    if (level == Level::House) {
        return;
    }
    const auto below = static_cast<Level>(depth + 1);
    ShowChainInList(FileOf(form.Files, below), path.HeadOf(below), ListOf(form, below), below);
    for (int i = depth + 2; i <= static_cast<int>(Level::House); ++i) {
        ListOf(form, static_cast<Level>(i))->Clear();
    }
}

} // namespace

void TForm1::ListBox1Click() { BrowseLevel(*this, Level::District); }
void TForm1::ListBox2Click() { BrowseLevel(*this, Level::Office); }
void TForm1::ListBox3Click() { BrowseLevel(*this, Level::Street); }
void TForm1::ListBox4Click() { BrowseLevel(*this, Level::House); }
