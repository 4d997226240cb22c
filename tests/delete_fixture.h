#pragma once

#include "store/file_set.h"
#include "store/level.h"
#include "tests/fault_file_system.h"
#include "store/records.h"
#include "store/selection.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Helpers for the delete tests: the delete commands run the way the window runs them, an
// independent run of the written order, and checks of the links.

// Adds an entry named `name` at `level` under the parent at `parentSlot` (ignored for
// districts).
Slot AddNamedEntry(FileSet& files, Level level, Slot parentSlot, const std::string& name);
// A district, office and street named "П" as needed, so that `level` has a parent; NoLink for
// districts.
Slot MakeParentFor(FileSet& files, Level level);
// The record that keeps the head of the chain at `level`: the root, or the parent's record.
TBranchRecord HolderRecord(FileSet& files, Level level, Slot parentSlot);
// The head of the chain at `level` under `parentSlot`, as stored in the root or the parent.
Slot StoredHead(FileSet& files, Level level, Slot parentSlot);
std::vector<std::string> ChainKeys(FileSet& files, Level level, Slot parentSlot);

void OpenAll(FileSet& files);
void CloseAll(FileSet& files);

// The level's delete routine on the chain at `level` under `parentSlot`; the files are open.
void DeleteAt(FileSet& files, Level level, Slot parentSlot, Slot& head, const Selected& selected);

// The delete command as the window runs it: open the four files, read the holder, delete,
// write the holder back with the head, close.
void RunDelete(FileSet& files, Level level, Slot parentSlot, const Selected& selected);
// The same command in the written order: release the descendants, then unlink, then release
// the entry; built from the store's primitives only, as the reference for the file bytes.
void RunWrittenOrderDelete(FileSet& files, Level level, Slot parentSlot, const Selected& selected);

// `count` houses written straight after the house file's end, every `every` slots, chained in
// slot order, as the child chain of the street at `street`: building a long chain through the
// sorted insert would walk it once per house. The slots between are another street's houses.
// Returns the first house's slot.
Slot AppendHouses(FileSet& files, Slot street, int count, int every);

// The slots of a file's free chain, from the header on; nullopt when it does not end within
// the file's record count. Opens and closes the file.
std::optional<std::vector<Slot>> FreeChain(RecordFile& file, RecordShape shape);
// Every free slot of the four files, as (level, slot).
std::set<std::pair<Level, Slot>> FreeSlots(FileSet& files);

// Walks every live chain from the root and expects: each walk ends within its file's record
// count, every free chain ends, no live slot is free, reserved or reached twice.
void ExpectSoundLinks(FileSet& files);

using FileImages = std::array<std::vector<std::uint8_t>, 4>;
FileImages TakeImages(const FileSet& files);
void RestoreImages(const FileSet& files, const FileImages& images);

// A disk that fills after `writes` more writes, for one scope, however the scope ends.
class WriteFault {
public:
    WriteFault(FaultFileSystem& disk, long writes);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

private:
    FaultFileSystem& disk_;
};

// District Ц with offices O1 (streets S1 with houses H1, H2; S2 with H3) and O2 (street S3, no
// houses), between district А (office, street, house of its own) and district Ю (office and
// street, no houses), which the later adds use.
struct ExampleTown {
    Slot a, aOffice, aStreet, aHouse;
    Slot d, o1, o2, s1, s2, s3, h1, h2, h3;
    Slot z, zOffice, zStreet;
};
ExampleTown BuildExampleTown(FileSet& files);
