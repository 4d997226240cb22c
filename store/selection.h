#pragma once

#include "store/chain.h"
#include "store/quoted_text.h"

#include <stdexcept>
#include <string>

// An entry the user selected in a level list: its text and its row. The row is the entry's
// position along its chain, so of several equal names the selected one is meant.
struct Selected {
    std::string name;
    int index = -1;

    friend bool operator==(const Selected&, const Selected&) = default;
};

// A selected name that the record at its place does not carry: the chain changed since the
// lists were filled (another program's change, or another database named meanwhile). Raised before anything is written; the window refills its
// lists before it shows the message.
class SelectionMismatch : public std::runtime_error {
public:
    explicit SelectionMismatch(const std::string& name)
        : std::runtime_error("Выбранная запись " + QuotedName(name) +
                             " не найдена в базе на своём месте: база изменилась после того, как "
                             "списки были заполнены. Списки обновлены; выберите запись в списке заново.")
    {
    }
};

template <class Record>
struct Located {
    Slot slot = NoLink;
    Slot predecessor = NoLink;
    Record record;
};

// The record at the selected row of the chain from `head`, which must carry the selected name.
template <class Record>
Located<Record> FindSelected(RecordFile& file, Slot head, const Selected& selected)
{
    if (selected.index < 0) {
        throw SelectionMismatch(selected.name);
    }
    ChainWalk walk(file);
    Located<Record> found;
    found.slot = head;
    for (int row = 0; found.slot != NoLink; ++row) {
        walk.Step(found.slot);
        if (row < selected.index) {
            // Only the links of the rows passed by.
            ReadLinks(file, found.slot, found.record);
            found.predecessor = found.slot;
            found.slot = found.record.Next();
            continue;
        }
        found.record = ReadRecordAt<Record>(file, found.slot);
        if (found.record.Key() != selected.name) {
            break;
        }
        return found;
    }
    throw SelectionMismatch(selected.name);
}
