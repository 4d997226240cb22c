/*
 * Hands the visitor to the store's house walk with default criteria.
 */
#include "tools/town_walk.h"

void WalkTown(FileSet& files, TownVisitor& visitor) { WalkHouses(files, {}, HouseCriteria{}, visitor); }
