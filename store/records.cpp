/*
 * Reads and writes the fields of the two record layouts directly in their byte arrays, at the
 * offsets the header gives. Nothing is cached beside the bytes, so whatever no setter touches
 * stays as it was read. ValueFields and SetValueFields carry the text fields in one fixed order
 * and leave the links out, which lets a caller change an entry's values without disturbing its
 * chain.
 */
#include "store/records.h"

#include "store/record_bytes.h"

using namespace record_bytes;

TBranchRecord TBranchRecord::Blank()
{
    TBranchRecord record;
    record.SetNext(NoLink);
    record.SetChild(NoLink);
    return record;
}

std::string TBranchRecord::Name() const { return ReadCounted(bytes, kNameOffset, kNameCapacity); }
void TBranchRecord::SetName(std::string_view text) { WriteCounted(bytes, kNameOffset, kNameCapacity, text); }
std::string TBranchRecord::Info() const { return ReadCounted(bytes, kInfoOffset, kInfoCapacity); }
void TBranchRecord::SetInfo(std::string_view text) { WriteCounted(bytes, kInfoOffset, kInfoCapacity, text); }
Slot TBranchRecord::Next() const { return ReadLink(bytes, kNextOffset); }
void TBranchRecord::SetNext(Slot slot) { WriteLink(bytes, kNextOffset, slot); }
Slot TBranchRecord::Child() const { return ReadLink(bytes, kChildOffset); }
void TBranchRecord::SetChild(Slot slot) { WriteLink(bytes, kChildOffset, slot); }

std::vector<std::string> TBranchRecord::ValueFields() const { return {Name(), Info()}; }

void TBranchRecord::SetValueFields(const std::vector<std::string>& fields)
{
    // at() throws std::out_of_range when a field is missing; with one field given, the name is
    // already changed by then. Extra fields are ignored.
    SetName(fields.at(0));
    SetInfo(fields.at(1));
}

THouseRecord THouseRecord::Blank()
{
    THouseRecord record;
    record.SetNext(NoLink);
    return record;
}

std::string THouseRecord::Get(Field field) const
{
    // Each field takes a length byte and 254 bytes of text, so fields start 255 apart: Year,
    // number 2, is at 510, and the fifth ends just before byte 1275.
    return ReadCounted(bytes, field * (kFieldCapacity + 1), kFieldCapacity);
}

void THouseRecord::Set(Field field, std::string_view text)
{
    WriteCounted(bytes, field * (kFieldCapacity + 1), kFieldCapacity, text);
}

Slot THouseRecord::Next() const { return ReadLink(bytes, kNextOffset); }
void THouseRecord::SetNext(Slot slot) { WriteLink(bytes, kNextOffset, slot); }

std::vector<std::string> THouseRecord::ValueFields() const
{
    std::vector<std::string> fields;
    for (int field = 0; field < kFieldCount; ++field) {
        fields.push_back(Get(static_cast<Field>(field)));
    }
    return fields;
}

void THouseRecord::SetValueFields(const std::vector<std::string>& fields)
{
    for (int field = 0; field < kFieldCount; ++field) {
        Set(static_cast<Field>(field), fields.at(static_cast<size_t>(field)));
    }
}
