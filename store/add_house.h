#pragma once

#include "store/file_set.h"
#include "store/records.h"
#include "store/selection.h"

// Links a new house under the selected street of the selected office of the selected
// district. Opens and closes all four files itself; returns the head of the street's house
// chain after the insertion. Every selected name is checked against its record before a slot
// is taken.
Slot AddHouse(FileSet& files, const Selected& district, const Selected& office, const Selected& street,
              THouseRecord house);
