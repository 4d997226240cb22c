#pragma once

#include "store/records.h"
#include "tools/town_table.h"

#include <array>
#include <string>
#include <vector>

// A town built in code, each entry holding its own texts and children: every text already
// Windows-1251 and within its field's capacity, every list in the order it came.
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

// The same town as a table, the form the writer takes.
TownTable TableOf(const Town& town);
