#include "store/slots.h"

#include "store/io_error.h"
#include "store/quoted_text.h"
#include "store/record_bytes.h"
#include "store/set_making.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <vector>

void CreateEmptyFile(RecordFile& file, RecordShape shape, int reservedRecords, Creation how)
{
    std::vector<std::uint8_t> header(static_cast<size_t>(shape.size), 0);
    record_bytes::WriteLink(header, shape.nextOffset, NoLink);
    file.Create(shape.size, how);
    for (int i = 0; i < reservedRecords; ++i) {
        file.Write(header);
    }
    file.Sync();
    file.Close();
}

namespace {

// Every release writes the header's image into the slot, Next apart, and every allocation
// copies a free slot whole into the header: so all bytes but Next of a free slot equal the
// header's. A slot on the free chain that differs was written since, by an add: it is live,
// and handing it out would overwrite an entry and the chain behind it.
bool LooksFree(std::span<const std::uint8_t> header, std::span<const std::uint8_t> slot, RecordShape shape)
{
    const auto next = static_cast<std::size_t>(shape.nextOffset);
    const std::size_t afterNext = next + sizeof(Slot);
    return std::equal(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(next), slot.begin()) &&
           std::equal(header.begin() + static_cast<std::ptrdiff_t>(afterNext), header.end(),
                      slot.begin() + static_cast<std::ptrdiff_t>(afterNext));
}

} // namespace

Slot AllocateSlot(RecordFile& file, RecordShape shape)
{
    std::vector<std::uint8_t> header(static_cast<size_t>(shape.size));
    file.Open(shape.size);
    file.Read(header);
    Slot slot = record_bytes::ReadLink(header, shape.nextOffset);
    if (slot == NoLink) {
        slot = file.Count();
    } else if (slot >= 0 && slot < shape.reservedRecords) {
        file.Close();
        throw DamagedFileError("Файл " + QuotedText(file.Path()) + " повреждён: цепочка свободных записей ведёт на служебную запись.");
    } else {
        std::vector<std::uint8_t> taken(header.size());
        file.Seek(slot);
        file.Read(taken);
        if (!LooksFree(header, taken, shape)) {
            file.Close();
            throw DamagedFileError("Файл " + QuotedText(file.Path()) + " повреждён: цепочка свободных записей ведёт на запись " +
                                   std::to_string(slot) + ", которая не свободна.");
        }
        file.Seek(kHeaderSlot);
        file.Write(taken);
    }
    file.Close();
    return slot;
}

SlotRelease::SlotRelease(RecordFile& file, RecordShape shape)
    : file_(file), shape_(shape), header_(static_cast<size_t>(shape.size))
{
    file_.Seek(kHeaderSlot);
    file_.Read(header_);
}

void SlotRelease::Release(Slot slot)
{
    file_.Seek(slot);
    file_.WriteReleased(header_, static_cast<std::size_t>(shape_.nextOffset));
    record_bytes::WriteLink(header_, shape_.nextOffset, slot);
    released_ = true;
}

void SlotRelease::StoreHeader()
{
    if (released_) {
        file_.Seek(kHeaderSlot);
        file_.Write(header_);
    }
}

void ReleaseSlot(RecordFile& file, RecordShape shape, Slot slot)
{
    SlotRelease release(file, shape);
    release.Release(slot);
    release.StoreHeader();
}

void CreateEmptyFileSet(FileSet& files, Creation how)
{
    for (const Level level : kLevels) {
        const RecordShape shape = InfoOf(level).shape;
        CreateEmptyFile(FileOf(files, level), shape, shape.reservedRecords, how);
    }
}

void CreateNewFileSet(FileSet& files)
{
    MakeFileSet(files, DeriveFileNames(files.DistrictFile.Path()),
                [](FileSet& made) { CreateEmptyFileSet(made, Creation::NewOnly); });
}
