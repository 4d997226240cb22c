#include "store/slots.h"

#include "store/io_error.h"
#include "store/record_bytes.h"

#include <vector>

void CreateEmptyFile(RecordFile& file, RecordShape shape, int reservedRecords)
{
    std::vector<std::uint8_t> header(static_cast<size_t>(shape.size), 0);
    record_bytes::WriteLink(header, shape.nextOffset, NoLink);
    file.Create(shape.size);
    for (int i = 0; i < reservedRecords; ++i) {
        file.Write(header);
    }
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

void ReleaseSlot(RecordFile& file, RecordShape shape, Slot slot)
{
    std::vector<std::uint8_t> header(static_cast<size_t>(shape.size));
    file.Seek(kHeaderSlot);
    file.Read(header);
    file.Seek(slot);
    file.Write(header);
    record_bytes::WriteLink(header, shape.nextOffset, slot);
    file.Seek(kHeaderSlot);
    file.Write(header);
}

void CreateEmptyFileSet(FileSet& files)
{
    CreateEmptyFile(files.DistrictFile, kDistrictShape, kDistrictReservedRecords);
    CreateEmptyFile(files.OfficeFile, kBranchShape, kOtherReservedRecords);
    CreateEmptyFile(files.StreetFile, kBranchShape, kOtherReservedRecords);
    CreateEmptyFile(files.HouseFile, kHouseShape, kOtherReservedRecords);
}
