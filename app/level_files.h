#pragma once

#include "store/file_set.h"
#include "views/level.h"
#include "store/records.h"

// Which file of the set, which record size and which key capacity belong to a level.
RecordFile& FileOf(FileSet& files, Level level);
int RecordSizeOf(Level level);
// The capacity of the key field: names hold 30 bytes, house numbers 254.
int KeyCapacityOf(Level level);

// Closes the files of the levels from the districts' down to `level`, in that order.
void CloseDownTo(FileSet& files, Level level);
