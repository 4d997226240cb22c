#pragma once

#include "store/chain.h"
#include "store/file_set.h"
#include "store/slots.h"

#include <string>

// The houses of a database in the search's order, read with the store routines and nothing
// else: the baseline the window's search is measured against. An empty `number` is met by
// every house. The caller's files are opened and left open.
template <class Visit>
void WalkHouses(FileSet& files, const std::string& number, Visit&& visit)
{
    files.DistrictFile.Open(TBranchRecord::kSize);
    files.OfficeFile.Open(TBranchRecord::kSize);
    files.StreetFile.Open(TBranchRecord::kSize);
    files.HouseFile.Open(THouseRecord::kSize);
    const TBranchRecord root = ReadRecordAt<TBranchRecord>(files.DistrictFile, kRootSlot);
    WalkChain<TBranchRecord>(files.DistrictFile, root.Next(), [&](Slot, const TBranchRecord& district) {
        WalkChain<TBranchRecord>(files.OfficeFile, district.Child(), [&](Slot, const TBranchRecord& office) {
            WalkChain<TBranchRecord>(files.StreetFile, office.Child(), [&](Slot, const TBranchRecord& street) {
                WalkChain<THouseRecord>(files.HouseFile, street.Child(), [&](Slot, const THouseRecord& house) {
                    if (number.empty() || house.Get(THouseRecord::Number) == number) {
                        visit(district, office, street, house);
                    }
                });
            });
        });
    });
}
