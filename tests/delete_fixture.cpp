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

constexpr std::array<Level, 4> kLevels{Level::District, Level::Office, Level::Street, Level::House};

int Depth(Level level) { return static_cast<int>(level); }
Level Below(Level level) { return static_cast<Level>(Depth(level) + 1); }

// The record that keeps the head of the chain at `level`: the root, or the parent one level up.
struct Holder {
    RecordFile& file;
    Slot slot;
    bool isRoot;
};

Holder HolderOf(FileSet& files, Level level, Slot parentSlot)
{
    if (level == Level::District) {
        return {files.DistrictFile, kRootSlot, true};
    }
    return {FileOf(files, static_cast<Level>(Depth(level) - 1)), parentSlot, false};
}

Slot HeadIn(const Holder& holder, const TBranchRecord& record) { return holder.isRoot ? record.Next() : record.Child(); }

// Opens the files, runs `work` on the head read from the holder, writes the holder back with
// the head as the work left it, closes the files: the frame of every delete command.
void RunCommand(FileSet& files, Level level, Slot parentSlot, const std::function<void(Slot&, const Holder&)>& work)
{
    OpenAll(files);
    const Holder holder = HolderOf(files, level, parentSlot);
    TBranchRecord image = ReadRecordAt<TBranchRecord>(holder.file, holder.slot);
    Slot head = HeadIn(holder, image);
    work(head, holder);
    if (holder.isRoot) {
        image.SetNext(head);
    } else {
        image.SetChild(head);
    }
    WriteRecordAt(holder.file, holder.slot, image);
    CloseAll(files);
}

// The written release: every chain from its head, each record after its descendants.
void ReleaseWrittenOrder(FileSet& files, Level level, Slot head)
{
    RecordFile& file = FileOf(files, level);
    while (head != NoLink) {
        const Slot slot = head;
        if (level == Level::House) {
            head = ReadRecordAt<THouseRecord>(file, slot).Next();
        } else {
            const TBranchRecord record = ReadRecordAt<TBranchRecord>(file, slot);
            head = record.Next();
            ReleaseWrittenOrder(files, Below(level), record.Child());
        }
        ReleaseSlot(file, ShapeOf(level), slot);
    }
}

template <class Record>
void DeleteWrittenOrder(FileSet& files, Level level, Slot& head, const Selected& selected)
{
    RecordFile& file = FileOf(files, level);
    const Located<Record> entry = FindSelected<Record>(file, head, selected);
    if constexpr (std::is_same_v<Record, TBranchRecord>) {
        ReleaseWrittenOrder(files, Below(level), entry.record.Child());
    }
    if (entry.predecessor == NoLink) {
        head = entry.record.Next();
    } else {
        Record before = ReadRecordAt<Record>(file, entry.predecessor);
        before.SetNext(entry.record.Next());
        WriteRecordAt(file, entry.predecessor, before);
    }
    ReleaseSlot(file, ShapeOf(level), entry.slot);
}

// Walks the live chain at `level` from `head` and everything below it.
void ExpectSoundChain(FileSet& files, Level level, Slot head, const std::map<Level, std::set<Slot>>& freeSlots,
                      std::map<Level, std::set<Slot>>& seen)
{
    RecordFile& file = FileOf(files, level);
    const Slot bound = file.Count();
    const Slot firstOrdinary = level == Level::District ? kDistrictReservedRecords : kOtherReservedRecords;
    Slot steps = 0;
    for (Slot slot = head; slot != NoLink; ++steps) {
        ASSERT_LT(steps, bound) << "a live chain does not end at level " << Depth(level);
        ASSERT_GE(slot, firstOrdinary) << "a live link points at a reserved slot, level " << Depth(level);
        ASSERT_LT(slot, bound) << "a live link points past the end, level " << Depth(level);
        EXPECT_FALSE(freeSlots.at(level).contains(slot)) << "live slot " << slot << " is free, level " << Depth(level);
        ASSERT_TRUE(seen[level].insert(slot).second) << "slot " << slot << " is on two live chains, level "
                                                     << Depth(level);
        if (level == Level::House) {
            slot = ReadRecordAt<THouseRecord>(file, slot).Next();
        } else {
            const TBranchRecord record = ReadRecordAt<TBranchRecord>(file, slot);
            ExpectSoundChain(files, Below(level), record.Child(), freeSlots, seen);
            slot = record.Next();
        }
    }
}

} // namespace

RecordFile& FileOf(FileSet& files, Level level)
{
    switch (level) {
    case Level::District: return files.DistrictFile;
    case Level::Office: return files.OfficeFile;
    case Level::Street: return files.StreetFile;
    case Level::House: return files.HouseFile;
    }
    throw std::invalid_argument("no such level");
}

RecordShape ShapeOf(Level level) { return level == Level::House ? kHouseShape : kBranchShape; }

void OpenAll(FileSet& files)
{
    for (Level level : kLevels) {
        FileOf(files, level).Open(ShapeOf(level).size);
    }
}

void CloseAll(FileSet& files)
{
    for (Level level : kLevels) {
        FileOf(files, level).Close();
    }
}

Slot AddEntry(FileSet& files, Level level, Slot parentSlot, const std::string& name)
{
    switch (level) {
    case Level::District: return AddDistrict(files, MakeBranch(name));
    case Level::Office: return AddBranchUnder(files.DistrictFile, parentSlot, files.OfficeFile, MakeBranch(name));
    case Level::Street: return AddBranchUnder(files.OfficeFile, parentSlot, files.StreetFile, MakeBranch(name));
    case Level::House: return AddHouseUnder(files.StreetFile, parentSlot, files.HouseFile, MakeHouse(name));
    }
    throw std::invalid_argument("no such level");
}

Slot MakeParentFor(FileSet& files, Level level)
{
    Slot parent = NoLink;
    for (Level above : kLevels) {
        if (above == level) {
            break;
        }
        parent = AddEntry(files, above, parent, W("П"));
    }
    return parent;
}

TBranchRecord HolderRecord(FileSet& files, Level level, Slot parentSlot)
{
    const Holder holder = HolderOf(files, level, parentSlot);
    return ReadBranch(holder.file, holder.slot);
}

Slot StoredHead(FileSet& files, Level level, Slot parentSlot)
{
    return HeadIn(HolderOf(files, level, parentSlot), HolderRecord(files, level, parentSlot));
}

std::vector<std::string> ChainKeys(FileSet& files, Level level, Slot parentSlot)
{
    const Slot head = StoredHead(files, level, parentSlot);
    return level == Level::House ? HouseKeys(files.HouseFile, head) : BranchKeys(FileOf(files, level), head);
}

void DeleteAt(FileSet& files, Level level, Slot parentSlot, Slot& head, const Selected& selected)
{
    const Holder holder = HolderOf(files, level, parentSlot);
    const HeadHolder headHolder{holder.file, holder.slot, holder.isRoot};
    switch (level) {
    case Level::District: DeleteDistrict(files, head, selected); break;
    case Level::Office:
        DeleteOffice(files.OfficeFile, files.StreetFile, files.HouseFile, head, selected, headHolder);
        break;
    case Level::Street: DeleteStreet(files.StreetFile, files.HouseFile, head, selected, headHolder); break;
    case Level::House: DeleteHouse(files.HouseFile, head, selected, headHolder); break;
    }
}

void RunDelete(FileSet& files, Level level, Slot parentSlot, const Selected& selected)
{
    RunCommand(files, level, parentSlot,
               [&](Slot& head, const Holder&) { DeleteAt(files, level, parentSlot, head, selected); });
}

void RunWrittenOrderDelete(FileSet& files, Level level, Slot parentSlot, const Selected& selected)
{
    RunCommand(files, level, parentSlot, [&](Slot& head, const Holder&) {
        if (level == Level::House) {
            DeleteWrittenOrder<THouseRecord>(files, level, head, selected);
        } else {
            DeleteWrittenOrder<TBranchRecord>(files, level, head, selected);
        }
    });
}

std::optional<std::vector<Slot>> FreeChain(RecordFile& file, RecordShape shape)
{
    file.Open(shape.size);
    const Slot bound = file.Count();
    std::vector<std::uint8_t> record(static_cast<size_t>(shape.size));
    std::vector<Slot> slots;
    file.Read(record);
    for (Slot slot = record_bytes::ReadLink(record, shape.nextOffset); slot != NoLink;
         slot = record_bytes::ReadLink(record, shape.nextOffset)) {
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
        const auto chain = FreeChain(FileOf(files, level), ShapeOf(level));
        EXPECT_TRUE(chain.has_value()) << "the free chain does not end, level " << Depth(level);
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
        freeSlots[level];
    }
    for (const auto& [level, slot] : FreeSlots(files)) {
        freeSlots[level].insert(slot);
    }
    std::map<Level, std::set<Slot>> seen;
    OpenAll(files);
    const Slot head = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot).Next();
    ExpectSoundChain(files, Level::District, head, freeSlots, seen);
    CloseAll(files);
}

FileImages TakeImages(const FileSet& files)
{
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
WriteFault::~WriteFault() { disk_.Reset(); }

ExampleTown BuildExampleTown(FileSet& files)
{
    ExampleTown town{};
    town.d = AddEntry(files, Level::District, NoLink, W("Центральный"));
    town.o1 = AddEntry(files, Level::Office, town.d, W("Жэк 1"));
    town.o2 = AddEntry(files, Level::Office, town.d, W("Жэк 2"));
    town.s1 = AddEntry(files, Level::Street, town.o1, W("Лесная"));
    town.s2 = AddEntry(files, Level::Street, town.o1, W("Мира"));
    town.s3 = AddEntry(files, Level::Street, town.o2, W("Садовая"));
    town.h1 = AddEntry(files, Level::House, town.s1, "1");
    town.h2 = AddEntry(files, Level::House, town.s1, "2");
    town.h3 = AddEntry(files, Level::House, town.s2, "3");
    town.a = AddEntry(files, Level::District, NoLink, W("Адмиралтейский"));
    town.aOffice = AddEntry(files, Level::Office, town.a, W("Жэк 7"));
    town.aStreet = AddEntry(files, Level::Street, town.aOffice, W("Невская"));
    town.aHouse = AddEntry(files, Level::House, town.aStreet, "7");
    town.z = AddEntry(files, Level::District, NoLink, W("Южный"));
    town.zOffice = AddEntry(files, Level::Office, town.z, W("Жэк 9"));
    town.zStreet = AddEntry(files, Level::Street, town.zOffice, W("Береговая"));
    return town;
}
