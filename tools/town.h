#pragma once

#include "store/records.h"

#include <array>
#include <string>
#include <vector>

// A town held in memory for import: every text already Windows-1251 and within its field's
// capacity, every list in the order it came.
struct HouseEntry {
    std::array<std::string, THouseRecord::kFieldCount> fields;
};

template <class Child>
struct BranchEntry {
    using ChildEntry = Child;
    std::string name;
    std::string info;
    std::vector<Child> children;
};

using StreetEntry = BranchEntry<HouseEntry>;
using OfficeEntry = BranchEntry<StreetEntry>;
using DistrictEntry = BranchEntry<OfficeEntry>;

struct Town {
    std::vector<DistrictEntry> districts;
};
