#include "store/slots.h"

#include "store/io_error.h"
#include "store/record_bytes.h"
#include "store/set_making.h"

#include <algorithm>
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
        throw DamagedFileError("Файл \"" + file.Path() + "\" повреждён: цепочка свободных записей ведёт на служебную запись.");
    } else {
        std::vector<std::uint8_t> taken(header.size());
        file.Seek(slot);
        file.Read(taken);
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
    file_.Write(header_);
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
    CreateEmptyFile(files.DistrictFile, kDistrictShape, kDistrictReservedRecords, how);
    CreateEmptyFile(files.OfficeFile, kBranchShape, kOtherReservedRecords, how);
    CreateEmptyFile(files.StreetFile, kBranchShape, kOtherReservedRecords, how);
    CreateEmptyFile(files.HouseFile, kHouseShape, kOtherReservedRecords, how);
}

void CreateNewFileSet(FileSet& files)
{
    MakeFileSet(files, DeriveFileNames(files.DistrictFile.Path()),
                [](FileSet& made) { CreateEmptyFileSet(made, Creation::NewOnly); });
}
