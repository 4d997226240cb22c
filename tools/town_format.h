#pragma once

#include "store/level.h"
#include "store/records.h"

#include <algorithm>
#include <string_view>

// The first column of each level's value fields in a csv row: the level's name comes first,
// then every level's fields in the levels' order (district 1 and 2, office 3 and 4, street 5
// and 6, house 7 to 11).
constexpr int FirstCsvColumnOf(Level level)
{
    int column = 1;
    for (std::size_t above = 0; above < IndexOf(level); ++above) {
        column += kLevelInfo[above].fieldCount;
    }
    return column;
}

// The names the csv and json forms of a town share.
inline constexpr std::string_view kCsvHeader =
    "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors";
inline constexpr int kCsvColumns = FirstCsvColumnOf(kLevels.back()) + InfoOf(kLevels.back()).fieldCount;
static_assert(std::ranges::count(kCsvHeader, ',') + 1 == kCsvColumns);

// "number", "kind", "year", "flats", "floors", in the order of the house record's fields.
const char* HouseFieldName(int field);
