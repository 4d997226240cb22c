/*
 * Maps a house field's index, which must be from 0 to kFieldCount - 1, to its export name.
 */
#include "tools/town_format.h"

const char* HouseFieldName(int field)
{
    static constexpr const char* kNames[THouseRecord::kFieldCount] = {"number", "kind", "year", "flats", "floors"};
    return kNames[field];
}
