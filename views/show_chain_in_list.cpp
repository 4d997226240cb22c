/*
 * Clears a list box, then fills it with the key of each record along a chain.
 */
#include "views/show_chain_in_list.h"

#include "store/chain.h"
#include "platform/list_box.h"

namespace {

template <class Record>
void FillList(RecordFile& file, Slot head, ListBox* list)
{
    file.Open(Record::kSize);
    WalkChain<Record>(file, head, [list](Slot, const Record& record) { list->Append(record.Key()); });
    file.Close();
}

} // namespace

void ShowChainInList(RecordFile& file, Slot head, ListBox* list, Level level)
{
    list->Clear();
    if (head == NoLink) {
        return;
    }
    // Turns the run-time level into the record type that fixes the size passed to Open.
    WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) { FillList<Record>(file, head, list); });
}
