#include "app/form1.h"

#include "app/level_controls.h"
#include "platform/platform_error.h"
#include "store/cp1251.h"
#include "store/database_change.h"

#include <QAction>
#include <QString>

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

// Refills the lists along the current selection after the database changed under them: each
// list is filled from its parent as a click fills it, its selected name picked again where it
// still is (the same row first), and `wanted` (the entry just brought back or changed) picked
// at its level when its list shows. A list whose parent is gone is left empty.
void RefillAlongSelection(TForm1& form, Level wantedLevel, const std::optional<std::string>& wanted)
{
    std::vector<std::optional<Selected>> picked;
    for (const Level level : kLevels) {
        const ListBox* list = ListOf(form, level);
        picked.push_back(list->SelectedIndex() < 0 ? std::nullopt : std::optional<Selected>(SelectionOf(list)));
    }
    if (wanted) {
        picked[IndexOf(wantedLevel)] = Selected{*wanted, -1};
        for (std::size_t i = IndexOf(wantedLevel) + 1; i < kLevelCount; ++i) {
            picked[i].reset();
        }
    }
    form.ShowDistricts();
    for (const Level level : kLevels) {
        ListBox* list = ListOf(form, level);
        const auto& want = picked[IndexOf(level)];
        int row = -1;
        if (want) {
            const bool sameRow = want->index >= 0 && want->index < list->Count() &&
                                 list->ItemText(want->index) == want->name;
            row = sameRow ? want->index : RowOfKey(list, want->name);
        }
        if (row < 0) {
            for (std::size_t i = IndexOf(level) + 1; i < kLevelCount; ++i) {
                ListOf(form, LevelAt(i))->Clear();
            }
            return;
        }
        list->SetSelectedIndex(row);
        form.BrowseFrom(level);
    }
}

} // namespace

void TForm1::RecordChange(Level level, const char* action, const std::optional<std::string>& keyBefore,
                          const std::optional<std::string>& typedKeyAfter)
{
    if (Files.LastChange.files.empty()) {
        return;
    }
    const std::optional<std::string> keyAfter =
        typedKeyAfter ? std::optional(StoredKey(level, *typedKeyAfter)) : std::nullopt;
    const std::string& key = keyAfter ? *keyAfter : *keyBefore;
    std::string description = std::string(action) + " " + LevelGenitive(level) + " «" + cp1251::ToUtf8(key) + "»";
    History.Record({Files.LastChange, std::move(description), level, keyBefore, keyAfter}, Files.LastChange.sequence);
    UpdateUndoItems();
}

void TForm1::LeaveOpenDatabase()
{
    CheckpointOpenDatabase();
    History.Clear();
    UpdateUndoItems();
}

void TForm1::UpdateUndoItems()
{
    N37->setEnabled(History.CanUndo());
    N38->setEnabled(History.CanRedo());
    N37->setStatusTip(History.CanUndo() ? QString::fromUtf8("Отменить: " + History.NextUndo().description) : QString());
    N38->setStatusTip(History.CanRedo() ? QString::fromUtf8("Вернуть: " + History.NextRedo().description) : QString());
}

void TForm1::TakeChange(bool back)
{
    if (back ? !History.CanUndo() : !History.CanRedo()) {
        return;
    }
    const RecordedChange change = back ? History.NextUndo() : History.NextRedo();
    const JournalEntry entry = back ? change.entry.Reversed() : change.entry;
    if (!ApplyAsChange(Files, entry, History.Sequence())) {
        History.Clear();
        UpdateUndoItems();
        throw PlatformError(std::string(back ? "Отменить" : "Вернуть") + " «" + change.description +
                            "» нельзя: после него базу изменила другая программа. Ничего не изменено; "
                            "история изменений окна очищена.");
    }
    if (back) {
        History.Undone(Files.LastChange.sequence);
    } else {
        History.Redone(Files.LastChange.sequence);
    }
    UpdateUndoItems();
    RefillAlongSelection(*this, change.level, back ? change.keyBefore : change.keyAfter);
}

void TForm1::N37Click() { TakeChange(true); }
void TForm1::N38Click() { TakeChange(false); }
