#pragma once

#include "store/file_set.h"
#include "store/records.h"

#include <cstdint>
#include <vector>

// Slot 0 of every file is the header, whose Next heads the free-slot chain; slot 1 of the
// district file is the root, whose Next heads the district chain.
inline constexpr Slot kHeaderSlot = 0;
inline constexpr Slot kRootSlot = 1;
inline constexpr int kDistrictReservedRecords = kDistrictShape.reservedRecords;
inline constexpr int kOtherReservedRecords = kBranchShape.reservedRecords;

// Creates or truncates the named file (NewOnly: creates it, refusing an existing name), writes
// `reservedRecords` empty header images (Next = NoLink) and puts them on the disk; opens and
// closes the file itself.
void CreateEmptyFile(RecordFile& file, RecordShape shape, int reservedRecords, Creation how = Creation::CutExisting);

// Takes a slot for a new record: the head of the free chain (copied whole into the header),
// or the slot just past the last record. Opens and closes the file itself. A free link onto a
// reserved record, or onto a record whose bytes are not a free record's (a live entry the free
// chain was led into), is damage: DamagedFileError, nothing written.
Slot AllocateSlot(RecordFile& file, RecordShape shape);

// Puts slots of one file at the head of its free chain. Each released slot gets the header's
// image with Next at the chain's head so far; the header itself is written once, by
// StoreHeader, so that the caller can put the slots' images on the disk first: a header on the
// disk ahead of them would lead the free chain into what the slots held before, live links
// included. The file must be open.
class SlotRelease {
public:
    // Reads the header.
    SlotRelease(RecordFile& file, RecordShape shape);

    void Release(Slot slot);
    // Writes the header with Next at the slot released last; nothing when none was.
    void StoreHeader();

private:
    RecordFile& file_;
    RecordShape shape_;
    std::vector<std::uint8_t> header_;
    bool released_ = false;
};

// One slot released and the header stored at once.
void ReleaseSlot(RecordFile& file, RecordShape shape, Slot slot);

// The four empty files of a new database, district first.
void CreateEmptyFileSet(FileSet& files, Creation how = Creation::CutExisting);

// "Создать": the four empty files made as a whole set (a power cut leaves all or none), the
// district file last, in place of one that exists already; the siblings must be new. When one
// cannot be made, every file this call made is removed again, so no half-made set stays and
// the command can be tried anew.
void CreateNewFileSet(FileSet& files);
