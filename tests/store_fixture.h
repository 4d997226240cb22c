#pragma once

#include "store/entry_commands.h"
#include "store/file_set.h"
#include "store/level.h"
#include "store/records.h"
#include "tests/record_building.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// A fresh temporary folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool FileExists(const std::string& path);

// Sets the 32-bit link at `offset` of record `slot` in the file at `path`: a damaged file.
void SetLink(const std::string& path, RecordShape shape, Slot slot, int offset, Slot value);

TBranchRecord MakeBranch(const std::string& name, const std::string& info = "");
THouseRecord MakeHouse(const std::string& number, const std::string& kind = "", const std::string& year = "",
                       const std::string& flats = "", const std::string& floors = "");

// A new empty database named `stem`.db in `dir`, its four files named and closed.
void CreateDatabase(FileSet& files, const TempDir& dir, const std::string& stem = "town");

// District А (office Жэк 1, street Лесная, houses 1 and 3) and district Б after it: every level
// has an entry to act on and a neighbour to keep. With free slots, district В (office Жэк 2,
// street Садовая, house 7) was added and deleted before, so every file's free chain holds one
// slot and an add takes it instead of growing the file. The files end synced.
void MakeSmallTown(FileSet& files, const TempDir& dir, bool freeSlots = false);

// District А, office Жэк, street Лесная with the houses `numbers`, and then `lost` slots of zero
// bytes at the end of the house file, as a failed add leaves them: read as free records, their
// links would lead to the header.
void MakeTownWithLostHouses(const TempDir& dir, FileSystem& system, std::initializer_list<const char*> numbers,
                            int lost);

// The keys of a chain, in chain order; opens and closes the file.
std::vector<std::string> BranchKeys(RecordFile& file, Slot head);
std::vector<std::string> HouseKeys(RecordFile& file, Slot head);
Slot RootHead(FileSet& files);
TBranchRecord ReadBranch(RecordFile& file, Slot slot);

// The Windows-1251 bytes of a UTF-8 literal.
std::string W(const std::string& utf8);
