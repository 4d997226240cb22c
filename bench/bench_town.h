#pragma once

#include "bench/report.h"
#include "bench/sqlite_town.h"
#include "bench/store_work.h"
#include "store/file_set.h"
#include "store/selection.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// "a district", "an office", ...: a level's entry in the names of the cases.
inline constexpr std::array<const char*, kLevelCount> kEntryNames{"a district", "an office", "a street", "a house"};

// What every case of the benchmark works on.
struct BenchTown {
    std::string database;
    // The same town with its house slots shuffled.
    std::string shuffled;
    FileNames names;
    long houses;
    SqliteTown& sqlite;
    // The entry in the middle of each level's list, districts first, and its id in SQLite.
    std::vector<Selected> path;
    std::vector<std::int64_t> ids;
    // The town's average number of children per entry of each level.
    Fanout fanout;
};

// The searches: the window against the map walk and SQLite, and their private memory.
void RunSearches(const BenchTown& town, Report& report);
// Open, the four clicks and add, replace and delete at every level: end to end in the window,
// and their store part against SQLite's.
void RunCommands(BenchTown& town, Report& report);
// The four clicks with the page of the lists shown, until drawn, beside a bare Qt window showing
// the same rows: on the sample town and on this one.
void RunWindowClicks(const BenchTown& town, Report& report);
// The housing-stock report by district and by decade against SQLite's GROUP BY and the search's walk.
void RunReports(const BenchTown& town, Report& report);
