/*
 * Rebuilds the level lists from the top down after the database changed, picking the earlier
 * selection again by row or name. The selection is noted first, then the districts are shown, and
 * each entry found is selected and browsed, which readies the next list for its own search. The
 * walk ends at the first level with nothing to pick. Only then is the detail grid put right, for
 * the cases the browsing did not cover.
 */
#include "app/list_refill.h"

#include "app/form1.h"
#include "app/level_controls.h"
#include "store/database_lock.h"
#include "store/selection_path.h"
#include "views/show_chain_in_grid.h"

#include <vector>

namespace {

// The row of the first item of `list` that shows `key`; -1 when none does.
int RowOfKey(ListBox* list, const std::string& key)
{
    for (int row = 0; row < list->Count(); ++row) {
        if (list->ItemText(row) == key) {
            return row;
        }
    }
    return -1;
}

// The chain of `level` under the entries selected above it in the detail grid, no row made
// current: the grid keeps its row while the chain still reaches it.
void ShowLevelInGrid(TForm1& form, Level level)
{
    // Held to the end of the function, so the path is resolved and the chain read under one lock.
    const auto lock = LockDatabase(form.Files, LockKind::Shared);
    const std::vector<Selected> parents =
        level == Level::District ? std::vector<Selected>{} : SelectionsDownTo(form, ParentLevel(level));
    const SelectionPath path = ResolveSelectionPath(form.Files, parents);
    RecordFile& file = FileOf(form.Files, level);
    // The resolve opened the files down to the parents' only.
    if (level != Level::District) {
        file.Open(InfoOf(level).shape.size);
    }
    ShowChainInGrid(file, path.HeadOf(level), form.StringGrid1, level);
    form.GridLevel = level;
}

} // namespace

std::optional<LostSelection> RefillAlongSelection(TForm1& form, Level wantedLevel, const std::optional<std::string>& wanted)
{
    // Noted before ShowDistricts, since refilling replaces the items these selections are read
    // from.
    std::vector<std::optional<Selected>> picked;
    for (const Level level : kLevels) {
        const ListBox* list = ListOf(form, level);
        picked.push_back(list->SelectedIndex() < 0 ? std::nullopt : std::optional<Selected>(SelectionOf(list)));
    }
    if (wanted) {
        // Index -1 names no row, so the entry is looked up by name alone. Picks above it stay as
        // they were; those below belonged to the former entry and are dropped.
        picked[IndexOf(wantedLevel)] = Selected{*wanted, -1};
        for (std::size_t i = IndexOf(wantedLevel) + 1; i < kLevelCount; ++i) {
            picked[i].reset();
        }
    }
    const std::optional<Level> gridLevel = form.GridLevel;
    form.ShowDistricts();
    std::optional<Level> browsed;
    std::optional<LostSelection> lost;
    for (const Level level : kLevels) {
        ListBox* list = ListOf(form, level);
        const auto& want = picked[IndexOf(level)];
        int row = -1;
        if (want) {
            // The old row is tried first because names can repeat: with the same name in rows 0
            // and 2, a selection in row 2 stays there.
            const bool sameRow = want->index >= 0 && want->index < list->Count() &&
                                 list->ItemText(want->index) == want->name;
            row = sameRow ? want->index : RowOfKey(list, want->name);
        }
        if (row < 0) {
            if (want) {
                lost = LostSelection{level, want->name};
            }
            for (std::size_t i = IndexOf(level) + 1; i < kLevelCount; ++i) {
                ListOf(form, LevelAt(i))->Clear();
            }
            break;
        }
        // The selection must be set before browsing, and the browsing done before the next turn
        // searches the list below.
        list->SetSelectedIndex(row);
        form.BrowseFrom(level);
        browsed = level;
    }
    // If nothing was picked, a grid in use goes back to the districts. If the grid showed streets
    // and the walk ended at an office, the streets are shown again.
    if (!browsed && form.GridLevel) {
        ShowLevelInGrid(form, Level::District);
    } else if (browsed && gridLevel && *gridLevel != Level::District && ParentLevel(*gridLevel) == *browsed) {
        ShowLevelInGrid(form, *gridLevel);
    }
    return lost;
}
