#include "store/replace.h"

#include "store/slots.h"

template <class Record>
void ReplaceInChain(RecordFile& file, Slot& head, const Selected& oldKey, const Record& image,
                    const HeadHolder& holder)
{
    ChainWalk walk(file);
    Slot previous = NoLink;
    Slot current = head;
    bool nameSeen = false;
    Record entry;
    for (int row = 0;; ++row) {
        if (current == NoLink) {
            if (nameSeen) {
                throw SelectionMismatch(oldKey.name);
            }
            return;
        }
        walk.Step(current);
        entry = ReadRecordAt<Record>(file, current);
        const bool carriesName = entry.Key() == oldKey.name;
        if (carriesName && row == oldKey.index) {
            break;
        }
        nameSeen = nameSeen || carriesName;
        previous = current;
        current = entry.Next();
    }

    if (previous == NoLink) {
        head = entry.Next();
        StoreHead(holder, head);
    } else {
        Record before = ReadRecordAt<Record>(file, previous);
        before.SetNext(entry.Next());
        WriteRecordAt(file, previous, before);
    }
    entry.SetValueFields(image.ValueFields());
    entry.SetNext(NoLink);
    WriteRecordAt(file, current, entry);
    InsertInOrder<Record>(file, head, current);
}

template void ReplaceInChain<TBranchRecord>(RecordFile&, Slot&, const Selected&, const TBranchRecord&,
                                           const HeadHolder&);
template void ReplaceInChain<THouseRecord>(RecordFile&, Slot&, const Selected&, const THouseRecord&,
                                          const HeadHolder&);
