/*
 * Adds a house under a chosen street. The search goes down from the root record through district,
 * office and street, each level starting at the child link of the record found above it. The house
 * is then linked into the street's chain, whose head after the insertion is returned.
 */
#include "store/add_house.h"

#include "store/slots.h"

Slot AddHouse(FileSet& files, const Selected& district, const Selected& office, const Selected& street,
              THouseRecord house)
{
    files.DistrictFile.Open(TBranchRecord::kSize);
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    const auto foundDistrict = FindSelected<TBranchRecord>(files.DistrictFile, root.Next(), district);
    files.OfficeFile.Open(TBranchRecord::kSize);
    const auto foundOffice = FindSelected<TBranchRecord>(files.OfficeFile, foundDistrict.record.Child(), office);
    files.StreetFile.Open(TBranchRecord::kSize);
    auto foundStreet = FindSelected<TBranchRecord>(files.StreetFile, foundOffice.record.Child(), street);

    const Slot slot = AllocateSlot(files.HouseFile, kHouseShape);
    files.HouseFile.Open(THouseRecord::kSize);
    house.SetNext(NoLink);
    // The record goes to the file before the linking, since InsertInOrder is given only its slot.
    WriteRecordAt(files.HouseFile, slot, house);
    Slot head = foundStreet.record.Child();
    InsertInOrder<THouseRecord>(files.HouseFile, head, slot);
    foundStreet.record.SetChild(head);
    // The insertion may change the head, so the street record is written back with it.
    WriteRecordAt(files.StreetFile, foundStreet.slot, foundStreet.record);

    files.DistrictFile.Close();
    files.OfficeFile.Close();
    files.StreetFile.Close();
    files.HouseFile.Close();
    return head;
}
