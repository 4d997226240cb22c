/*
 * Copies a town while moving its house records to random slots. One table from old to new slot
 * drives both halves of the work: streets keep their place and get their link to the first house
 * translated, houses are written at their new slot with the link to the next one translated.
 * District and office files are copied byte for byte. The result grows in a ".partial" folder and
 * gets its final name only after the database check, so a folder with the final name is a finished
 * copy.
 */
#include "bench/shuffled_town.h"

#include "store/file_set.h"
#include "store/records.h"
#include "store/slots.h"
#include "tools/check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// `newSlot` is indexed by the old slot. The end of a chain stays the end, and a link beyond the
// table throws through at().
Slot Moved(const std::vector<Slot>& newSlot, Slot link)
{
    return link == NoLink ? NoLink : newSlot.at(static_cast<std::size_t>(link));
}

// Where each house slot goes: the header stays, every other slot moves at random.
std::vector<Slot> Permutation(Slot count, unsigned seed)
{
    std::vector<Slot> newSlot(static_cast<std::size_t>(count));
    // Starting from 0, 1, 2 and so on makes any shuffle a true permutation, so no two houses land
    // in the same slot.
    std::iota(newSlot.begin(), newSlot.end(), 0);
    std::mt19937 random(seed);
    std::shuffle(newSlot.begin() + kOtherReservedRecords, newSlot.end(), random);
    return newSlot;
}

// Writes every street with its Child moved to the houses' new slots.
void CopyStreets(RecordFile& from, RecordFile& to, const std::vector<Slot>& newSlot)
{
    from.Open(TBranchRecord::kSize);
    to.Create(TBranchRecord::kSize);
    const Slot count = from.Count();
    for (Slot slot = 0; slot < count; ++slot) {
        TBranchRecord street;
        from.Read(street.bytes);
        // Reserved records are copied unchanged; their Child is not treated as a link to a house.
        if (slot >= kOtherReservedRecords) {
            street.SetChild(Moved(newSlot, street.Child()));
        }
        to.Write(street.bytes);
    }
    from.Close();
    to.Close();
}

// Writes every house at its new slot with its Next moved; the header's Next heads the free
// chain, which moves the same way.
void CopyHouses(RecordFile& from, RecordFile& to, const std::vector<Slot>& newSlot)
{
    from.Open(THouseRecord::kSize);
    to.Create(THouseRecord::kSize);
    const Slot count = from.Count();
    for (Slot slot = 0; slot < count; ++slot) {
        THouseRecord house;
        from.Read(house.bytes);
        house.SetNext(Moved(newSlot, house.Next()));
        // Reading runs in the old order while writing jumps about. As the table is a permutation,
        // every slot has been written once by the end.
        to.Seek(newSlot[static_cast<std::size_t>(slot)]);
        to.Write(house.bytes);
    }
    from.Close();
    to.Close();
}

} // namespace

std::string ShuffledTown(const std::string& database, unsigned seed)
{
    // The suffix goes onto the folder, not the file: "data/town/a" becomes "data/town-shuffled/a".
    const fs::path folder = fs::path(database).parent_path().string() + "-shuffled";
    const fs::path shuffled = folder / fs::path(database).filename();
    // A finished copy is returned whatever `seed` is, since the seed is not part of the name.
    if (fs::exists(shuffled)) {
        return shuffled.string();
    }
    fs::path partial = folder;
    partial += ".partial";
    // Clears what an interrupted or failed earlier run left behind.
    fs::remove_all(partial);
    fs::create_directories(partial);
    std::fprintf(stderr, "Shuffling the house slots into %s ...\n", folder.c_str());
    const FileNames source = DeriveFileNames(database);
    const FileNames target = DeriveFileNames((partial / fs::path(database).filename()).string());
    fs::copy_file(source.district(), target.district());
    fs::copy_file(source.office(), target.office());

    FileSet from;
    FileSet to;
    from.AssignNames(source);
    to.AssignNames(target);
    from.HouseFile.Open(THouseRecord::kSize);
    const std::vector<Slot> newSlot = Permutation(from.HouseFile.Count(), seed);
    CopyStreets(from.StreetFile, to.StreetFile, newSlot);
    CopyHouses(from.HouseFile, to.HouseFile, newSlot);

    const CheckReport report = CheckDatabase(target.district());
    // Throwing here leaves the final name unused, so the next call builds the copy anew.
    if (!report.problems.empty()) {
        throw std::runtime_error("the shuffled town does not check: " + report.Summary());
    }
    fs::rename(partial, folder);
    return shuffled.string();
}
