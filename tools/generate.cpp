/*
 * Builds a synthetic town directly in the four files of a new database. The plan is drawn first as
 * lists of child counts; these fix every record's slot in advance, so links can be computed while
 * each file is written front to back. Each list serves twice, as the children per entry of one
 * level and as the chain lengths of the level below, and both uses must run in the same order. The
 * root is linked last, once all levels are written.
 */
#include "tools/generate.h"

#include "store/set_making.h"

#include "tools/block_writer.h"
#include "store/chain.h"
#include "tools/database_files.h"
#include "store/slots.h"
#include "tools/tool_error.h"
#include "tools/town_names.h"

#include <algorithm>
#include <climits>

namespace {

// How many entries hang below each entry of a level, in slot order.
struct TownPlan {
    // One element per district; their sum is the number of offices, which equals the size of
    // streetsPerOffice. That list is tied to housesPerStreet in the same way.
    std::vector<int> officesPerDistrict;
    std::vector<int> streetsPerOffice;
    std::vector<int> housesPerStreet;
};

// Cuts `total` into parts of `low` to `high` each (the last one may be smaller).
std::vector<int> Split(long total, int low, int high, TownRandom& random)
{
    // A total of 100 with parts of 8 to 45 may give 45, 45, 10. A total of 0 gives no parts.
    std::vector<int> parts;
    for (long left = total; left > 0;) {
        const int part = static_cast<int>(std::min<long>(random.Between(low, high), left));
        parts.push_back(part);
        left -= part;
    }
    return parts;
}

// Works from the houses up, so their total is met exactly and no parent is left without children.
// 100 houses give 3 to 13 streets, those give 1 or 2 offices, and those 1 district; 0 houses give
// no entries on any level.
TownPlan PlanTown(long houses, TownRandom& random)
{
    TownPlan plan;
    plan.housesPerStreet = Split(houses, 8, 45, random);
    plan.streetsPerOffice = Split(static_cast<long>(plan.housesPerStreet.size()), 8, 30, random);
    plan.officesPerDistrict = Split(static_cast<long>(plan.streetsPerOffice.size()), 8, 25, random);
    return plan;
}

struct BranchText {
    std::string name;
    std::string info;
};

// Stable, so entries with equal keys keep the order they were drawn in and a seed gives the same
// chain again.
template <class Entry, class KeyOf>
void SortChain(std::vector<Entry>& chain, KeyOf keyOf)
{
    std::stable_sort(chain.begin(), chain.end(),
                     [&](const Entry& a, const Entry& b) { return CompareKeys(keyOf(a), keyOf(b)) < 0; });
}

// Writes one branch level: the chains one after another, each sorted by name, every record
// linked to the next of its chain and to the first of its children, which the level below
// writes in the same order from slot 1 on.
template <class MakeChain>
void WriteBranchFile(RecordFile& file, Slot firstSlot, const std::vector<int>& chainLengths,
                     const std::vector<int>& childCounts, MakeChain makeChain)
{
    BlockWriter out(file.System(), file.Path());
    Slot slot = firstSlot;
    // Example for the office file: districts with 2 and 1 offices, and offices with 8, 9 and 10
    // streets. The offices take slots 1, 2 and 3, their child links are 1, 9 and 18, and their
    // next links are 2, none and none.
    Slot childSlot = kOtherReservedRecords;
    size_t entry = 0;
    for (const int length : chainLengths) {
        // makeChain must return `length` entries, as the loop below indexes that many.
        std::vector<BranchText> chain = makeChain(length);
        SortChain(chain, [](const BranchText& text) -> const std::string& { return text.name; });
        for (int i = 0; i < length; ++i, ++slot, ++entry) {
            TBranchRecord record = TBranchRecord::Blank();
            record.SetName(chain[static_cast<size_t>(i)].name);
            record.SetInfo(chain[static_cast<size_t>(i)].info);
            record.SetNext(i + 1 < length ? slot + 1 : NoLink);
            const int children = childCounts[entry];
            record.SetChild(children > 0 ? childSlot : NoLink);
            childSlot += children;
            out.Append(record.bytes);
        }
    }
    out.Finish();
}

// House numbers as towns have them: "12", "12а", "12/2", "12к1", rising along a street.
std::vector<std::string> HouseNumbers(int count, TownRandom& random)
{
    static const std::vector<std::string> letters = {"\xE0", "\xE1", "\xE2"}; // а б в
    std::vector<std::string> numbers;
    const int step = random.Between(1, 2);
    // The base grows on every turn, so no number repeats within a street: a step of 2 from 3 gives
    // the bases 3, 5, 7. Draws above 75 add a suffix to the base.
    for (int base = random.Between(1, 3); static_cast<int>(numbers.size()) < count; base += step) {
        const std::string plain = std::to_string(base);
        const int variant = random.Between(1, 100);
        if (variant <= 75) {
            numbers.push_back(plain);
        } else if (variant <= 85) {
            numbers.push_back(plain + letters[static_cast<size_t>(random.Between(0, 2))]);
        } else if (variant <= 93) {
            numbers.push_back(plain + "/" + std::to_string(random.Between(1, 3)));
        } else {
            numbers.push_back(plain + "\xEA" + std::to_string(random.Between(1, 3))); // к
        }
    }
    return numbers;
}

// Each Between call takes from the stream, so adding, dropping or reordering a draw changes the
// town a seed gives. The flats follow from the other draws: 5 floors, 2 entrances and 3 flats per
// floor make 30.
THouseRecord MakeHouse(const std::string& number, TownRandom& random)
{
    const town_names::HouseKind& kind = town_names::PickHouseKind(random);
    const int floors = random.Between(kind.minFloors, kind.maxFloors);
    const int flatsPerFloor = kind.maxEntrances == 1 ? random.Between(1, 2) : random.Between(2, 4);
    const int flats = floors * random.Between(1, kind.maxEntrances) * flatsPerFloor;
    THouseRecord record = THouseRecord::Blank();
    record.Set(THouseRecord::Number, number);
    record.Set(THouseRecord::Kind, kind.name);
    record.Set(THouseRecord::Year, std::to_string(random.Between(kind.firstYear, kind.lastYear)));
    record.Set(THouseRecord::Flats, std::to_string(flats));
    record.Set(THouseRecord::Floors, std::to_string(floors));
    return record;
}

void WriteHouseFile(RecordFile& file, const std::vector<int>& chainLengths, TownRandom& random, long total,
                    const GenerateProgress& progress)
{
    constexpr long kProgressEvery = 1L << 16;
    BlockWriter out(file.System(), file.Path());
    Slot slot = kOtherReservedRecords;
    long written = 0;
    for (const int length : chainLengths) {
        std::vector<std::string> numbers = HouseNumbers(length, random);
        SortChain(numbers, [](const std::string& number) -> const std::string& { return number; });
        for (int i = 0; i < length; ++i, ++slot) {
            THouseRecord record = MakeHouse(numbers[static_cast<size_t>(i)], random);
            record.SetNext(i + 1 < length ? slot + 1 : NoLink);
            out.Append(record.bytes);
            // 100000 houses report 65536 here and 100000 after the loop, once the writer has
            // finished.
            if (++written % kProgressEvery == 0 && progress) {
                progress(written, total);
            }
        }
    }
    out.Finish();
    if (progress) {
        progress(written, total);
    }
}

// Each level draws from its own stream, so that the files do not depend on each other's draws.
enum Stream : unsigned { PlanStream, DistrictStream, OfficeStream, StreetStream, HouseStream };

// Writes the levels top down. Each chain callback runs once per parent, in slot order, and draws
// from its level's stream, so the number and order of these calls decide the texts.
LevelCounts WriteTown(FileSet& files, long houses, unsigned seed, const GenerateProgress& progress)
{
    TownRandom planRandom(seed, PlanStream);
    const TownPlan plan = PlanTown(houses, planRandom);
    CreateEmptyFileSet(files, Creation::NewOnly);

    TownRandom districtRandom(seed, DistrictStream);
    const int districtCount = static_cast<int>(plan.officesPerDistrict.size());
    WriteBranchFile(files.DistrictFile, kDistrictReservedRecords, {districtCount}, plan.officesPerDistrict,
                    [&](int count) {
                        std::vector<BranchText> chain;
                        for (const std::string& name : town_names::DistrictNames(count, districtRandom)) {
                            chain.push_back({name, std::to_string(districtRandom.Between(2, 14))});
                        }
                        return chain;
                    });

    TownRandom officeRandom(seed, OfficeStream);
    // Runs on across all districts, so office numbers do not start again in each chain.
    int officeNumber = 0;
    WriteBranchFile(files.OfficeFile, kOtherReservedRecords, plan.officesPerDistrict, plan.streetsPerOffice,
                    [&](int count) {
                        std::vector<BranchText> chain;
                        for (int i = 0; i < count; ++i) {
                            std::string name = town_names::OfficeName(++officeNumber, officeRandom);
                            chain.push_back({std::move(name), std::to_string(officeRandom.Between(800, 9500) * 1000)});
                        }
                        return chain;
                    });

    TownRandom streetRandom(seed, StreetStream);
    WriteBranchFile(files.StreetFile, kOtherReservedRecords, plan.streetsPerOffice, plan.housesPerStreet,
                    [&](int count) {
                        std::vector<BranchText> chain;
                        for (const std::string& name : town_names::StreetNames(count, streetRandom)) {
                            chain.push_back({name, std::to_string(streetRandom.Between(120, 4800))});
                        }
                        return chain;
                    });

    TownRandom houseRandom(seed, HouseStream);
    WriteHouseFile(files.HouseFile, plan.housesPerStreet, houseRandom, houses, progress);

    // The root is read back and only its next link is changed, which keeps the rest of the record
    // as it was created. Without districts it links to nothing.
    files.DistrictFile.Open(TBranchRecord::kSize);
    TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    root.SetNext(districtCount > 0 ? kDistrictReservedRecords : NoLink);
    WriteRecordAt(files.DistrictFile, kRootSlot, root);
    files.DistrictFile.Close();
    return {districtCount, static_cast<long>(plan.streetsPerOffice.size()), static_cast<long>(plan.housesPerStreet.size()),
            houses};
}

} // namespace

LevelCounts GenerateTown(const std::string& path, long houses, unsigned seed, const GenerateProgress& progress,
                         FileSystem& system)
{
    // With one reserved record the last house sits in slot `houses` and the slot counter ends one
    // higher, so this limit keeps both within INT32_MAX. Checked first, so that a bad count
    // touches no file.
    if (houses < 0 || houses >= INT32_MAX) {
        throw ToolError("the number of houses must be from 0 to " + std::to_string(INT32_MAX - 1));
    }
    FileSet files(system);
    NameNewDatabase(path, files);
    LevelCounts counts{};
    WithFileNamed(files.DistrictFile, "write", [&] {
        MakeFileSet(files, DeriveFileNames(path), [&](FileSet& made) { counts = WriteTown(made, houses, seed, progress); });
    });
    return counts;
}
