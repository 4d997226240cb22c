#include "app/form1.h"

#include "app/level_controls.h"
#include "store/database_lock.h"
#include "store/selection_path.h"
#include "views/show_chain_in_grid.h"
#include "views/show_chain_in_list.h"

namespace {

// A click on the list of `level`: resolves the selection down to it, shows its chain in the
// detail grid with the clicked row current, and fills the next list with its children.
void BrowseLevel(TForm1& form, Level level)
{
    if (!AllSelected(form, level)) {
        return;
    }
    const auto lock = LockDatabase(form.Files, LockKind::Shared);
    // A house is not resolved: its click only shows the street's houses.
    const SelectionPath path =
        ResolveSelectionPath(form.Files, SelectionsDownTo(form, HasChildren(level) ? level : ParentLevel(level)));
    RecordFile& file = FileOf(form.Files, level);
    if (!HasChildren(level)) {
        file.Open(THouseRecord::kSize);
    }
    ShowChainInGrid(file, path.HeadOf(level), form.StringGrid1, level);
    form.GridLevel = level;
    form.StringGrid1->SetRow(ListOf(form, level)->SelectedIndex() + 1);
    if (!HasChildren(level)) {
        return;
    }
    const Level below = ChildLevel(level);
    ShowChainInList(FileOf(form.Files, below), path.HeadOf(below), ListOf(form, below), below);
    for (std::size_t i = IndexOf(below) + 1; i < kLevelCount; ++i) {
        ListOf(form, LevelAt(i))->Clear();
    }
}

} // namespace

void TForm1::BrowseFrom(Level level) { BrowseLevel(*this, level); }

void TForm1::ListBox1Click() { BrowseLevel(*this, Level::District); }
void TForm1::ListBox2Click() { BrowseLevel(*this, Level::Office); }
void TForm1::ListBox3Click() { BrowseLevel(*this, Level::Street); }
void TForm1::ListBox4Click() { BrowseLevel(*this, Level::House); }
