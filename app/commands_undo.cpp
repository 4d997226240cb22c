/*
 * Connects the window's commands with its undo history. RecordChange runs after a command has
 * written and takes the journal entry from Files.LastChange. TakeChange applies the newest entry,
 * reversed for an undo, and then moves it to the other side of the history. Both bring the two
 * menu items up to date afterwards.
 */
#include "app/form1.h"

#include "app/level_controls.h"
#include "app/list_refill.h"
#include "platform/platform_error.h"
#include "store/cp1251.h"
#include "store/database_change.h"

#include <QAction>
#include <QString>


void TForm1::RecordChange(Level level, const char* action, const std::optional<std::string>& keyBefore,
                          const std::optional<std::string>& typedKeyAfter)
{
    // With no files in the last change there is nothing to take back, and the redoable changes are
    // kept too.
    if (Files.LastChange.files.empty()) {
        return;
    }
    const std::optional<std::string> keyAfter =
        typedKeyAfter ? std::optional(StoredKey(level, *typedKeyAfter)) : std::nullopt;
    // At least one key must be given. A replacement is described by its new key, a deletion by its
    // old one.
    const std::string& key = keyAfter ? *keyAfter : *keyBefore;
    std::string description = std::string(action) + " " + LevelGenitive(level) + " «" + cp1251::ToUtf8(key) + "»";
    History.Record({Files.LastChange, std::move(description), level, keyBefore, keyAfter}, Files.LastChange.sequence);
    UpdateUndoItems();
}

void TForm1::LeaveOpenDatabase()
{
    CheckpointOpenDatabase();
    History.Clear();
    // Their memory stays for the next walk: handing it back would hold up the opening.
    RememberedHouses.Clear();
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
    // A copy, because Undone and Redone move the change out of its deque and its level and keys
    // are still needed for the refill.
    const RecordedChange change = back ? History.NextUndo() : History.NextRedo();
    const JournalEntry entry = back ? change.entry.Reversed() : change.entry;
    if (!ApplyAsChange(Files, entry, History.Sequence())) {
        History.Clear();
        UpdateUndoItems();
        throw PlatformError(std::string(back ? "Отменить" : "Вернуть") + " «" + change.description +
                            "» нельзя: после него базу изменила другая программа. Ничего не изменено; "
                            "история изменений окна очищена.");
    }
    // Undoing is itself a change with its own sequence number, and the next undo or redo is
    // applied against that one.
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
