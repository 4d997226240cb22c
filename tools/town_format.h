#pragma once

#include "store/records.h"

#include <string_view>

// The names the csv and json forms of a town share.
inline constexpr std::string_view kCsvHeader =
    "level,district,district_info,office,office_info,street,street_info,number,kind,year,flats,floors";
inline constexpr int kCsvColumns = 12;

// "number", "kind", "year", "flats", "floors", in the order of the house record's fields.
const char* HouseFieldName(int field);
