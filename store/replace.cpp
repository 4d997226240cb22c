/*
 * Changes the values of one entry in a chain kept in key order. The walk finds it by row and old
 * name, remembering its predecessor; it is then rewritten where it stands or, if the new key no
 * longer fits there, unlinked and passed to InsertIntoChain with its old slot.
 */
#include "store/replace.h"

#include "store/chain_insert.h"
#include "store/key_order.h"
#include "store/slots.h"

#include <string>

namespace {

// Whether the entry with its new key still sorts between its neighbours where it stands, as an
// insert ahead of equal keys would place it.
template <class Record>
bool StaysInPlace(RecordFile& file, const std::string* previousKey, const Record& entry)
{
    // An equal key before the entry means a move, an equal key after it does not. Between B and C,
    // a new key C stays, while a new key B goes ahead of the existing B.
    if (previousKey != nullptr && CompareKeys(*previousKey, entry.Key()) >= 0) {
        return false;
    }
    return entry.Next() == NoLink || CompareKeys(entry.Key(), ReadRecordAt<Record>(file, entry.Next()).Key()) <= 0;
}

} // namespace

template <class Record>
void ReplaceInChain(RecordFile& file, Slot& head, const Selected& oldKey, const Record& image,
                    const HeadHolder& holder)
{
    ChainWalk walk(file);
    Slot previous = NoLink;
    std::string previousKey;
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
        // Needed only at the chain's end, to tell a stale row from a name that is gone.
        nameSeen = nameSeen || carriesName;
        previous = current;
        previousKey = entry.Key();
        current = entry.Next();
    }

    // The entry keeps its old Next, which the place check and the unlinking below rely on.
    entry.SetValueFields(image.ValueFields());
    if (StaysInPlace(file, previous == NoLink ? nullptr : &previousKey, entry)) {
        WriteRecordAt(file, current, entry);
        return;
    }
    if (previous == NoLink) {
        head = entry.Next();
        StoreHead(holder, head);
    } else {
        // Read again in full because the walk kept only the predecessor's slot and key.
        Record before = ReadRecordAt<Record>(file, previous);
        before.SetNext(entry.Next());
        WriteRecordAt(file, previous, before);
    }
    InsertIntoChain(file, head, current, entry, holder);
}

// The template's body is visible only in this source file, so both record types are instantiated
// here for other callers.
template void ReplaceInChain<TBranchRecord>(RecordFile&, Slot&, const Selected&, const TBranchRecord&,
                                           const HeadHolder&);
template void ReplaceInChain<THouseRecord>(RecordFile&, Slot&, const Selected&, const THouseRecord&,
                                          const HeadHolder&);
