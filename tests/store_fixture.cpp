/*
 * Builds real databases in temporary folders for the tests, then reads or damages them as raw
 * bytes. Towns grow from the top down through AddRecordUnder, because each level needs the slot
 * that adding its parent returned. The byte helpers go by path, past the RecordFile: they load a
 * whole file, and SetLink changes it in memory before it is written back whole. The chain and
 * branch readers open the RecordFile and close it again themselves, so they are called with the
 * file closed.
 */
#include "tests/store_fixture.h"

#include "store/chain.h"
#include "store/cp1251.h"
#include "store/entry_commands.h"
#include "store/record_bytes.h"
#include "store/slots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in place, so the name needs a writable string; path_ takes it
    // only once the folder exists.
    std::string pattern = (std::filesystem::temp_directory_path() / "hr-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports a file system failure instead of throwing; an
    // exception leaving this destructor would end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened reads as an empty vector, the same as an empty file.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Truncating makes the file exactly as long as `bytes`, so an empty vector leaves an empty
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

TBranchRecord MakeBranch(const std::string& name, const std::string& info)
{
    TBranchRecord record = TBranchRecord::Blank();
    record.SetName(name);
    record.SetInfo(info);
    return record;
}

THouseRecord MakeHouse(const std::string& number, const std::string& kind, const std::string& year,
                       const std::string& flats, const std::string& floors)
{
    THouseRecord record = THouseRecord::Blank();
    record.Set(THouseRecord::Number, number);
    record.Set(THouseRecord::Kind, kind);
    record.Set(THouseRecord::Year, year);
    record.Set(THouseRecord::Flats, flats);
    record.Set(THouseRecord::Floors, floors);
    return record;
}

void CreateDatabase(FileSet& files, const TempDir& dir, const std::string& stem)
{
    files.AssignNames(DeriveFileNames(dir.File(stem + ".db")));
    CreateEmptyFileSet(files);
}

namespace {

template <class Record>
std::vector<std::string> Keys(RecordFile& file, Slot head)
{
    std::vector<std::string> keys;
    if (head == NoLink) {
        return keys;
    }
    file.Open(Record::kSize);
    WalkChain<Record>(file, head, [&](Slot, const Record& record) { keys.push_back(record.Key()); });
    file.Close();
    return keys;
}

} // namespace

std::vector<std::string> BranchKeys(RecordFile& file, Slot head) { return Keys<TBranchRecord>(file, head); }
std::vector<std::string> HouseKeys(RecordFile& file, Slot head) { return Keys<THouseRecord>(file, head); }

// Districts have no parent entry: their chain starts at the Next of the root record.
Slot RootHead(FileSet& files) { return ReadBranch(files.DistrictFile, kRootSlot).Next(); }

TBranchRecord ReadBranch(RecordFile& file, Slot slot)
{
    file.Open(TBranchRecord::kSize);
    const TBranchRecord record = ReadRecordAt<TBranchRecord>(file, slot);
    file.Close();
    return record;
}

std::string W(const std::string& utf8)
{
    const auto bytes = cp1251::FromUtf8(utf8);
    if (!bytes) {
        throw std::invalid_argument("not a Windows-1251 text: " + utf8);
    }
    return *bytes;
}

void MakeSmallTown(FileSet& files, const TempDir& dir, bool freeSlots)
{
    CreateDatabase(files, dir);
    const Slot a = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("А")));
    AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("Б")));
    const Slot office = AddRecordUnder(files, Level::Office, a, MakeBranch(W("Жэк 1")));
    const Slot street = AddRecordUnder(files, Level::Street, office, MakeBranch(W("Лесная")));
    for (const char* number : {"1", "3"}) {
        AddRecordUnder(files, Level::House, street, MakeHouse(number));
    }
    if (freeSlots) {
        // Chain order puts В after А and Б, so its row, counted from 0, is 2 in the path below.
        const Slot v = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("В")));
        const Slot office2 = AddRecordUnder(files, Level::Office, v, MakeBranch(W("Жэк 2")));
        // The inner add runs first, and the slot it returns is the parent of house 7.
        AddRecordUnder(files, Level::House, AddRecordUnder(files, Level::Street, office2, MakeBranch(W("Садовая"))),
                       MakeHouse("7"));
        const std::vector<Selected> path = {{W("В"), 2}};
        DeleteEntry(files, Level::District, path);
    }
    SyncFiles(files);
}

void MakeTownWithLostHouses(const TempDir& dir, FileSystem& system, std::initializer_list<const char*> numbers,
                            int lost)
{
    FileSet files(system);
    CreateDatabase(files, dir);
    const Slot district = AddRecordUnder(files, Level::District, NoLink, MakeBranch(W("А")));
    const Slot office = AddRecordUnder(files, Level::Office, district, MakeBranch(W("Жэк")));
    const Slot street = AddRecordUnder(files, Level::Street, office, MakeBranch(W("Лесная")));
    for (const char* number : numbers) {
        AddRecordUnder(files, Level::House, street, MakeHouse(number));
    }
    auto houses = ReadBytes(files.HouseFile.Path());
    // resize fills the new bytes with zero. With houses 1 and 3 and `lost` 2, the file grows from
    // three records, header included, to five, and slots 3 and 4 are the lost ones.
    houses.resize(houses.size() + static_cast<std::size_t>(lost) * static_cast<std::size_t>(THouseRecord::kSize));
    WriteBytes(files.HouseFile.Path(), houses);
}

void SetLink(const std::string& path, RecordShape shape, Slot slot, int offset, Slot value)
{
    auto bytes = ReadBytes(path);
    const auto size = static_cast<std::size_t>(shape.size);
    // The span covers this one record, so `offset` counts from its start. The slot must lie within
    // the file; slot 0 is the header.
    record_bytes::WriteLink(std::span(bytes).subspan(static_cast<std::size_t>(slot) * size, size), offset, value);
    WriteBytes(path, bytes);
}
