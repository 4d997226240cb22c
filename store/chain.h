#pragma once

#include "store/io_error.h"
#include "store/key_order.h"
#include "store/record_file.h"
#include "store/records.h"
#include "store/slot_pages.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Sorted sibling chains: records of one file linked through Next in ascending key order.
// Every routine here works on either record type; the district, office and street chains use
// TBranchRecord, the house chains THouseRecord.

template <class Record>
Record ReadRecordAt(RecordFile& file, Slot slot)
{
    Record record;
    file.Seek(slot);
    file.Read(record.bytes);
    return record;
}

template <class Record>
void WriteRecordAt(RecordFile& file, Slot slot, const Record& record)
{
    file.Seek(slot);
    file.Write(record.bytes);
}

// Guards the walks along the links of one file: a walk that meets a record it, or another
// walk sharing its marks, has met already has found a loop or two chains joined in a damaged
// file, and stops with an error naming the file; so does a walk that reaches one of the file's
// reserved records. So a damaged file costs at most one read per record, and a walk never
// needs the file's size.
class ChainWalk {
public:
    // A walk of its own.
    explicit ChainWalk(const RecordFile& file) : file_(file), visited_(own_) {}
    // One of the walks of a command that must meet every record at most once.
    ChainWalk(const RecordFile& file, VisitedSlots& shared) : file_(file), visited_(shared) {}
    ChainWalk(const ChainWalk&) = delete;
    ChainWalk& operator=(const ChainWalk&) = delete;

    // Before reading the record at `slot`.
    void Step(Slot slot);

private:
    const RecordFile& file_;
    VisitedSlots own_;
    VisitedSlots& visited_;
};

// A hint that the record at `slot` is read next: the lines of its key, of its links and of the
// byte after it start coming in while the record before it is still being weighed.
template <class Record>
void WillReadRecord(RecordFile& file, Slot slot)
{
    file.WillReadPart(slot, 0, static_cast<std::size_t>(Record::kSize));
}

// Calls visit(slot, record) for every record of the chain from `head`, in chain order.
template <class Record, class Visit>
void WalkChain(RecordFile& file, Slot head, Visit&& visit, VisitedSlots& visited)
{
    ChainWalk walk(file, visited);
    for (Slot slot = head; slot != NoLink;) {
        walk.Step(slot);
        const Record record = ReadRecordAt<Record>(file, slot);
        WillReadRecord<Record>(file, record.Next());
        visit(slot, record);
        slot = record.Next();
    }
}

// Reads into `record` only the bytes from its links to its end, which prove the file holds the
// whole record; the others keep what they held.
template <class Record>
void ReadLinks(RecordFile& file, Slot slot, Record& record)
{
    file.ReadPart(slot, Record::kNextOffset, std::span<std::uint8_t>(record.bytes).subspan(Record::kNextOffset));
}

// The bytes of the key's characters in `record`, as many as its length byte says (no more
// than the key holds).
template <class Record>
auto KeyCharacters(Record& record)
{
    const auto length = static_cast<std::size_t>(std::min<int>(record.bytes[0], Record::kKeyCapacity));
    return std::span(record.bytes).subspan(1, length);
}

// The key of `record` as text, without a copy.
template <class Record>
std::string_view KeyText(const Record& record)
{
    const auto characters = KeyCharacters(record);
    return {reinterpret_cast<const char*>(characters.data()), characters.size()};
}

// Reads into `record` only its key, its length byte and its characters; the other bytes keep
// what they held. The read of the characters ends on a byte that is seldom zero, which spares a
// mapped read the check for a file shortened under it.
template <class Record>
void ReadKey(RecordFile& file, Slot slot, Record& record)
{
    file.ReadPart(slot, 0, std::span<std::uint8_t>(record.bytes).first(1));
    const std::span<std::uint8_t> characters = KeyCharacters(record);
    if (!characters.empty()) {
        file.ReadPart(slot, 1, characters);
    }
}

// Reads into `record` only its links and its key; the bytes between keep what they held. The
// links come first (the next record's start follows them, seldom zero), so that the next
// record is on its way while this one's key is read.
template <class Record>
void ReadKeyAndLinks(RecordFile& file, Slot slot, Record& record)
{
    ReadLinks(file, slot, record);
    WillReadRecord<Record>(file, record.Next());
    ReadKey(file, slot, record);
}

// Calls visit(slot, record) for the records of the chain from `head` whose key wanted(key)
// accepts, in chain order. Of the other records only the key and the links are read, so a
// walk that keeps few of its records reads little more than their keys.
template <class Record, class Wanted, class Visit>
void WalkChainWhere(RecordFile& file, Slot head, Wanted&& wanted, Visit&& visit, VisitedSlots& visited)
{
    ChainWalk walk(file, visited);
    WillReadRecord<Record>(file, head);
    Record keyed;
    for (Slot slot = head; slot != NoLink;) {
        walk.Step(slot);
        ReadKeyAndLinks(file, slot, keyed);
        if (!wanted(keyed.Key())) {
            slot = keyed.Next();
            continue;
        }
        const Record record = ReadRecordAt<Record>(file, slot);
        visit(slot, record);
        slot = record.Next();
    }
}

template <class Record, class Visit>
void WalkChain(RecordFile& file, Slot head, Visit&& visit)
{
    VisitedSlots visited;
    WalkChain<Record>(file, head, std::forward<Visit>(visit), visited);
}

// The place of a key: position is the first record whose key is not less than `key`,
// predecessor the record before it; NoLink where there is none. Reads up to position only.
template <class Record>
void LocateInChain(RecordFile& file, Slot head, std::string_view key, Slot& predecessor, Slot& position)
{
    ChainWalk walk(file);
    predecessor = NoLink;
    position = head;
    while (position != NoLink) {
        walk.Step(position);
        const Record record = ReadRecordAt<Record>(file, position);
        if (CompareKeys(record.Key(), key) >= 0) {
            return;
        }
        predecessor = position;
        position = record.Next();
    }
}

// Links the record already written at `slot` into the chain at its place by key, ahead of
// equal keys. Writes the record first, then its predecessor; a new first record only changes
// `head`, which the caller stores.
template <class Record>
void InsertInOrder(RecordFile& file, Slot& head, Slot slot)
{
    Record record = ReadRecordAt<Record>(file, slot);
    Slot predecessor = NoLink;
    Slot position = NoLink;
    LocateInChain<Record>(file, head, record.Key(), predecessor, position);
    record.SetNext(position);
    WriteRecordAt(file, slot, record);
    if (predecessor == NoLink) {
        head = slot;
        return;
    }
    Record before = ReadRecordAt<Record>(file, predecessor);
    before.SetNext(slot);
    WriteRecordAt(file, predecessor, before);
}

// The 0-based position of the first record that carries exactly `key`. Opens the file unless
// the chain is empty; leaves it open when the key is found and closes it when it is not, in
// which case `index` is the position of the last record.
template <class Record>
bool PositionInChain(RecordFile& file, std::string_view key, Slot head, int& index)
{
    index = -1;
    if (head == NoLink) {
        return false;
    }
    file.Open(Record::kSize);
    ChainWalk walk(file);
    for (Slot slot = head; slot != NoLink;) {
        walk.Step(slot);
        const Record record = ReadRecordAt<Record>(file, slot);
        ++index;
        if (record.Key() == key) {
            return true;
        }
        slot = record.Next();
    }
    file.Close();
    return false;
}
