#pragma once

#include "store/file_set.h"
#include "store/records.h"

#include <array>
#include <string>

// The four levels in hierarchy order, and what the tool needs to know of each one's file.
enum Level : int { DistrictLevel = 0, OfficeLevel = 1, StreetLevel = 2, HouseLevel = 3 };
inline constexpr int kLevelCount = 4;

struct LevelFile {
    RecordFile& file;
    RecordShape shape;
    Slot reservedRecords;
};

std::array<LevelFile, kLevelCount> LevelFiles(FileSet& files);

// "districts", "offices", "streets", "houses": the plural of a level, as the summaries and
// the nested export name it.
const char* LevelPlural(int level);
// "district", "office", "street", "house": the singular, as the csv `level` column names it.
const char* LevelSingular(int level);
