/*
 * Runs delete commands on the four record files and checks the links they leave behind. RunDelete
 * and RunWrittenOrderDelete share one frame, RunCommand, and differ only in the work done on the
 * head: the store's own delete routine, or a plain version that releases the descendants before it
 * unlinks, so that the resulting bytes can be compared. ExpectSoundLinks first collects the free
 * slots and then walks the live chains against them. The frame, FreeChain and AppendHouses open
 * and close files themselves, while DeleteAt needs them open already.
 */
#include "tests/delete_fixture.h"

#include "store/chain.h"
#include "store/delete.h"
#include "store/record_bytes.h"
#include "store/slots.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <type_traits>

namespace {

// Opens the files, runs `work` on the head read from the holder, writes the holder back with
// the head as the work left it, closes the files: the frame of every delete command.
void RunCommand(FileSet& files, Level level, Slot parentSlot, const std::function<void(Slot&)>& work)
{
    OpenAll(files);
    const HeadHolder holder = HolderOfChain(files, level, parentSlot);
    TBranchRecord image = ReadRecordAt<TBranchRecord>(holder.file, holder.slot);
    Slot head = holder.HeadIn(image);
    // The image was read before the work ran, so the write-back below stores that earlier copy
    // with the new head put in. If the work throws, the holder is not written back here.
    work(head);
    holder.PutHead(image, head);
    WriteRecordAt(holder.file, holder.slot, image);
    CloseAll(files);
}

// The written release: every chain from its head, each record after its descendants.
void ReleaseWrittenOrder(FileSet& files, Level level, Slot head)
{
    // Siblings are handled by the loop and children by recursion, so the call depth is bounded by
    // the number of levels and not by the length of a chain.
    RecordFile& file = FileOf(files, level);
    while (head != NoLink) {
        const Slot slot = head;
        if (HasChildren(level)) {
            const TBranchRecord record = ReadRecordAt<TBranchRecord>(file, slot);
            // The next link is taken before ReleaseSlot runs, because the link field of a released
            // slot belongs to the free chain.
            head = record.Next();
            ReleaseWrittenOrder(files, ChildLevel(level), record.Child());
        } else {
            head = ReadRecordAt<THouseRecord>(file, slot).Next();
        }
        // For a street with houses 1 and 2 the order is house 1, house 2, then the street.
        ReleaseSlot(file, InfoOf(level).shape, slot);
    }
}

template <class Record>
void DeleteWrittenOrder(FileSet& files, Level level, Slot& head, const Selected& selected)
{
    RecordFile& file = FileOf(files, level);
    const Located<Record> entry = FindSelected<Record>(file, head, selected);
    // A compile-time branch: the house instantiation has no level below it and never compiles the
    // call to Child().
    if constexpr (std::is_same_v<Record, TBranchRecord>) {
        ReleaseWrittenOrder(files, ChildLevel(level), entry.record.Child());
    }
    // Without a predecessor the entry is the first of its chain, so only the caller's `head`
    // changes here and RunCommand stores it afterwards. Otherwise the predecessor's record is
    // rewritten to skip the entry.
    if (entry.predecessor == NoLink) {
        head = entry.record.Next();
    } else {
        Record before = ReadRecordAt<Record>(file, entry.predecessor);
        before.SetNext(entry.record.Next());
        WriteRecordAt(file, entry.predecessor, before);
    }
    ReleaseSlot(file, InfoOf(level).shape, entry.slot);
}

// Walks the live chain at `level` from `head` and everything below it.
void ExpectSoundChain(FileSet& files, Level level, Slot head, const std::map<Level, std::set<Slot>>& freeSlots,
                      std::map<Level, std::set<Slot>>& seen)
{
    RecordFile& file = FileOf(files, level);
    // The count includes the reserved records, so a chain of distinct ordinary slots always takes
    // fewer steps than this.
    const Slot bound = file.Count();
    const Slot firstOrdinary = InfoOf(level).shape.reservedRecords;
    Slot steps = 0;
    for (Slot slot = head; slot != NoLink; ++steps) {
        ASSERT_LT(steps, bound) << "a live chain does not end at level " << IndexOf(level);
        // The range checks stand before the read, so a bad link is reported and not followed. A
        // fatal failure returns from this call only: the caller goes on along its own chain.
        ASSERT_GE(slot, firstOrdinary) << "a live link points at a reserved slot, level " << IndexOf(level);
        ASSERT_LT(slot, bound) << "a live link points past the end, level " << IndexOf(level);
        EXPECT_FALSE(freeSlots.at(level).contains(slot)) << "live slot " << slot << " is free, level " << IndexOf(level);
        // `seen` is shared by the whole walk, so a slot reached from two parents is caught as well
        // as one repeated within a chain.
        ASSERT_TRUE(seen[level].insert(slot).second) << "slot " << slot << " is on two live chains, level "
                                                     << IndexOf(level);
        if (HasChildren(level)) {
            const TBranchRecord record = ReadRecordAt<TBranchRecord>(file, slot);
            ExpectSoundChain(files, ChildLevel(level), record.Child(), freeSlots, seen);
            slot = record.Next();
        } else {
            slot = ReadRecordAt<THouseRecord>(file, slot).Next();
        }
    }
}

} // namespace

void OpenAll(FileSet& files)
{
    for (Level level : kLevels) {
        FileOf(files, level).Open(InfoOf(level).shape.size);
    }
}

void CloseAll(FileSet& files)
{
    for (Level level : kLevels) {
        FileOf(files, level).Close();
    }
}

Slot AddNamedEntry(FileSet& files, Level level, Slot parentSlot, const std::string& name)
{
    if (HasChildren(level)) {
        return AddRecordUnder(files, level, parentSlot, MakeBranch(name));
    }
    return AddRecordUnder(files, level, parentSlot, MakeHouse(name));
}

Slot MakeParentFor(FileSet& files, Level level)
{
    // Each new entry becomes the parent of the next. For Level::Street this adds a district, then
    // an office under it, and returns the office; for Level::District the loop stops at once.
    Slot parent = NoLink;
    for (Level above : kLevels) {
        if (above == level) {
            break;
        }
        parent = AddNamedEntry(files, above, parent, W("П"));
    }
    return parent;
}

TBranchRecord HolderRecord(FileSet& files, Level level, Slot parentSlot)
{
    const HeadHolder holder = HolderOfChain(files, level, parentSlot);
    return ReadBranch(holder.file, holder.slot);
}

Slot StoredHead(FileSet& files, Level level, Slot parentSlot)
{
    // HeadIn picks the link that holds the head: the root's next link for districts, the parent's
    // child link for the levels below.
    return HolderOfChain(files, level, parentSlot).HeadIn(HolderRecord(files, level, parentSlot));
}

std::vector<std::string> ChainKeys(FileSet& files, Level level, Slot parentSlot)
{
    const Slot head = StoredHead(files, level, parentSlot);
    return HasChildren(level) ? BranchKeys(FileOf(files, level), head) : HouseKeys(FileOf(files, level), head);
}

void DeleteAt(FileSet& files, Level level, Slot parentSlot, Slot& head, const Selected& selected)
{
    // The holder is passed along so that the routine can store a changed head itself, before the
    // caller's write-back.
    DeleteInChain(files, level, head, selected, HolderOfChain(files, level, parentSlot));
}

void RunDelete(FileSet& files, Level level, Slot parentSlot, const Selected& selected)
{
    RunCommand(files, level, parentSlot,
               [&](Slot& head) { DeleteAt(files, level, parentSlot, head, selected); });
}

void RunWrittenOrderDelete(FileSet& files, Level level, Slot parentSlot, const Selected& selected)
{
    RunCommand(files, level, parentSlot, [&](Slot& head) {
        // The level is known only at run time; WithRecordOf turns it into the record type that the
        // template needs.
        WithRecordOf(level, [&]<class Record>(std::type_identity<Record>) {
            DeleteWrittenOrder<Record>(files, level, head, selected);
        });
    });
}

Slot AppendHouses(FileSet& files, Slot street, int count, int every)
{
    files.HouseFile.Open(THouseRecord::kSize);
    const Slot first = files.HouseFile.Count();
    // With `first` 5, `count` 3 and `every` 2 the chained houses take slots 5, 7 and 9, and the
    // second loop fills 6 and 8. `count` must be at least 1, since the street is linked to `first`
    // in any case.
    const Slot last = first + (count - 1) * every;
    for (Slot slot = first; slot <= last; slot += every) {
        THouseRecord house = MakeHouse(std::to_string(slot));
        house.SetNext(slot == last ? NoLink : slot + every);
        WriteRecordAt(files.HouseFile, slot, house);
    }
    for (Slot slot = first; slot <= last; ++slot) {
        if ((slot - first) % every != 0) {
            // Another street's house, left alive by the delete.
            WriteRecordAt(files.HouseFile, slot, MakeHouse("x" + std::to_string(slot)));
        }
    }
    files.HouseFile.Close();
    files.StreetFile.Open(TBranchRecord::kSize);
    TBranchRecord record = ReadRecordAt<TBranchRecord>(files.StreetFile, street);
    // Replaces whatever child link the street had, so the street should have no houses yet.
    record.SetChild(first);
    WriteRecordAt(files.StreetFile, street, record);
    files.StreetFile.Close();
    return first;
}

std::optional<std::vector<Slot>> FreeChain(RecordFile& file, RecordShape shape)
{
    file.Open(shape.size);
    const Slot bound = file.Count();
    std::vector<std::uint8_t> record(static_cast<size_t>(shape.size));
    std::vector<Slot> slots;
    // No seek comes first: this read takes the header, whose link field names the first free slot.
    file.Read(record);
    for (Slot slot = record_bytes::ReadLink(record, shape.nextOffset); slot != NoLink;
         slot = record_bytes::ReadLink(record, shape.nextOffset)) {
        // The header is not part of its own free chain, so distinct slots number at most `bound` -
        // 1; reaching `bound` with a link still to follow means that a slot repeats.
        if (static_cast<Slot>(slots.size()) >= bound) {
            file.Close();
            return std::nullopt;
        }
        slots.push_back(slot);
        file.Seek(slot);
        file.Read(record);
    }
    file.Close();
    return slots;
}

std::set<std::pair<Level, Slot>> FreeSlots(FileSet& files)
{
    std::set<std::pair<Level, Slot>> free;
    for (Level level : kLevels) {
        const auto chain = FreeChain(FileOf(files, level), InfoOf(level).shape);
        // A chain that does not end is reported as a failure and then counted as empty, so the
        // other files are still examined.
        EXPECT_TRUE(chain.has_value()) << "the free chain does not end, level " << IndexOf(level);
        for (Slot slot : chain.value_or(std::vector<Slot>{})) {
            free.emplace(level, slot);
        }
    }
    return free;
}

void ExpectSoundLinks(FileSet& files)
{
    std::map<Level, std::set<Slot>> freeSlots;
    for (Level level : kLevels) {
        // Creates an empty set for every level, because ExpectSoundChain looks levels up with
        // at(), which throws for a missing key.
        freeSlots[level];
    }
    for (const auto& [level, slot] : FreeSlots(files)) {
        freeSlots[level].insert(slot);
    }
    std::map<Level, std::set<Slot>> seen;
    // Opened only now, because FreeSlots above opens and closes each file on its own.
    OpenAll(files);
    const Slot head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    ExpectSoundChain(files, Level::District, head, freeSlots, seen);
    CloseAll(files);
}

FileImages TakeImages(const FileSet& files)
{
    // The order follows the levels from district to house, so callers may index the images with
    // IndexOf(level), and RestoreImages must keep to it.
    return {ReadBytes(files.DistrictFile.Path()), ReadBytes(files.OfficeFile.Path()),
            ReadBytes(files.StreetFile.Path()), ReadBytes(files.HouseFile.Path())};
}

void RestoreImages(const FileSet& files, const FileImages& images)
{
    WriteBytes(files.DistrictFile.Path(), images[0]);
    WriteBytes(files.OfficeFile.Path(), images[1]);
    WriteBytes(files.StreetFile.Path(), images[2]);
    WriteBytes(files.HouseFile.Path(), images[3]);
}

WriteFault::WriteFault(FaultFileSystem& disk, long writes) : disk_(disk)
{
    disk_.Reset();
    disk_.FillDiskAfterWrites(writes);
}
// Lifts the fault, so that checks and restores after the scope work on a disk that accepts writes.
WriteFault::~WriteFault() { disk_.Reset(); }

ExampleTown BuildExampleTown(FileSet& files)
{
    ExampleTown town{};
    town.d = AddNamedEntry(files, Level::District, NoLink, W("Центральный"));
    town.o1 = AddNamedEntry(files, Level::Office, town.d, W("Жэк 1"));
    town.o2 = AddNamedEntry(files, Level::Office, town.d, W("Жэк 2"));
    town.s1 = AddNamedEntry(files, Level::Street, town.o1, W("Лесная"));
    town.s2 = AddNamedEntry(files, Level::Street, town.o1, W("Мира"));
    town.s3 = AddNamedEntry(files, Level::Street, town.o2, W("Садовая"));
    town.h1 = AddNamedEntry(files, Level::House, town.s1, "1");
    town.h2 = AddNamedEntry(files, Level::House, town.s1, "2");
    town.h3 = AddNamedEntry(files, Level::House, town.s2, "3");
    // Added after Центральный but sorted before it, so slot order and chain order differ: the
    // district chain is a, d, z, and d stands at row 1 with a as its predecessor.
    town.a = AddNamedEntry(files, Level::District, NoLink, W("Адмиралтейский"));
    town.aOffice = AddNamedEntry(files, Level::Office, town.a, W("Жэк 7"));
    town.aStreet = AddNamedEntry(files, Level::Street, town.aOffice, W("Невская"));
    town.aHouse = AddNamedEntry(files, Level::House, town.aStreet, "7");
    town.z = AddNamedEntry(files, Level::District, NoLink, W("Южный"));
    town.zOffice = AddNamedEntry(files, Level::Office, town.z, W("Жэк 9"));
    town.zStreet = AddNamedEntry(files, Level::Street, town.zOffice, W("Береговая"));
    return town;
}
