#pragma once

#include "tools/town_random.h"

#include <string>
#include <vector>

// Realistic Russian names for a generated town, as Windows-1251 bytes, combined from small
// built-in lists.
namespace town_names {

// `count` distinct district names: the town's district names in a shuffled order, then the
// same names numbered ("Ленинский-2").
std::vector<std::string> DistrictNames(int count, TownRandom& random);

// A housing office with the town-wide number `number` ("ЖЭК №12", "РЭУ №3").
std::string OfficeName(int number, TownRandom& random);

// `count` distinct street names of one office ("улица Гагарина", "проспект Мира"); at most
// StreetNameCount().
std::vector<std::string> StreetNames(int count, TownRandom& random);
int StreetNameCount();

// The kind of a building ("кирпичный", "панельный", ...) and what goes with it.
struct HouseKind {
    std::string name;
    int firstYear;
    int lastYear;
    int minFloors;
    int maxFloors;
    int maxEntrances;
};
const HouseKind& PickHouseKind(TownRandom& random);

} // namespace town_names
