#include "bench/bench_town.h"
#include "bench/mapped_town.h"
#include "bench/peak_memory.h"
#include "bench/window_session.h"

#include <malloc.h>

#include <cstdio>
#include <stdexcept>

namespace {

// A number that most streets of a generated town have.
const std::string kNumber = "7";
constexpr int kFullRuns = 2;
constexpr int kNumberRounds = 7;

void ExpectRows(const char* who, long rows, long expected)
{
    if (rows != expected) {
        throw std::runtime_error(std::string(who) + " found " + std::to_string(rows) + " rows, not " +
                                 std::to_string(expected));
    }
}

// The search of every house, each side on its own, so that its memory is measured from a
// fresh heap.
struct FullSearch {
    Samples time;
    double memoryMiB = 0;
};

FullSearch MapWalkAll(const BenchTown& town)
{
    FullSearch side;
    const MappedTown mapped(town.names);
    for (int run = 0; run < kFullRuns; ++run) {
        TextStore cells;
        long rows = 0;
        side.time.Time([&] { rows = mapped.Search("", cells); });
        ExpectRows("the map walk", rows, town.houses);
    }
    return side;
}

FullSearch SqliteAll(const BenchTown& town)
{
    FullSearch side;
    ::malloc_trim(0);
    const PeakPrivateMemory memory;
    for (int run = 0; run < kFullRuns; ++run) {
        std::vector<std::string> cells;
        long rows = 0;
        side.time.Time([&] { rows = town.sqlite.Search("", cells); });
        ExpectRows("SQLite", rows, town.houses);
    }
    side.memoryMiB = memory.AboveStartMiB();
    return side;
}

FullSearch WindowAll(const BenchTown& town)
{
    FullSearch side;
    WindowSession window;
    window.Open(town.database);
    ::malloc_trim(0);
    const PeakPrivateMemory memory;
    for (int run = 0; run < kFullRuns; ++run) {
        side.time.Time([&] { window.Search(""); });
    }
    side.memoryMiB = memory.AboveStartMiB();
    ExpectRows("the window", window.SearchRows(), town.houses);
    return side;
}

// The search of one house number in one town, every side once a round, round by round.
struct NumberSearch {
    // The window's first search after a change, which walks every house chain, and the next,
    // which takes the houses the first remembered.
    Samples windowFirst;
    Samples windowAgain;
    Samples map;
    Samples sqlite;
    long rows = 0;
};

NumberSearch NumberSearchByTurns(const BenchTown& town, const std::string& database)
{
    NumberSearch side;
    WindowSession window;
    window.Open(database);
    const MappedTown mapped(DeriveFileNames(database));
    for (int round = 0; round < kNumberRounds; ++round) {
        window.Form().RememberedHouses = HouseNumbers();
        side.windowFirst.Time([&] { window.Search(kNumber); });
        side.rows = window.SearchRows();
        side.windowAgain.Time([&] { window.Search(kNumber); });
        ExpectRows("the window's search again", window.SearchRows(), side.rows);
        TextStore mapCells;
        long mapRows = 0;
        side.map.Time([&] { mapRows = mapped.Search(kNumber, mapCells); });
        ExpectRows("the map walk", mapRows, side.rows);
        std::vector<std::string> sqliteCells;
        long sqliteRows = 0;
        side.sqlite.Time([&] { sqliteRows = town.sqlite.Search(kNumber, sqliteCells); });
        ExpectRows("SQLite", sqliteRows, side.rows);
    }
    return side;
}

// A search by part of a word: the street's whole name in other letters, beside the exact
// search for it (the same rows); and a part of house numbers, beside SQLite's LIKE over the
// same column (its LIKE meets Latin letters and digits only, see SqliteTown).
const std::string kStreet = "улица Ленина";
const std::string kStreetOtherCase = "УЛИЦА ЛЕНИНА";
const std::string kNumberPart = "12";
constexpr int kPartRounds = 7;

struct PartOfWord {
    Samples exact;
    Samples otherCase;
    Samples numberPartFirst;
    Samples numberPart;
    Samples like;
    long streetRows = 0;
    long numberPartRows = 0;
};

// The window's searches and SQLite's LIKE by turns, round by round.
PartOfWord PartOfWordSearches(const BenchTown& town)
{
    PartOfWord side;
    WindowSession window;
    window.Open(town.database);
    for (int round = 0; round < kPartRounds; ++round) {
        side.exact.Time([&] { window.SearchStreet(kStreet, false); });
        side.streetRows = window.SearchRows();
        side.otherCase.Time([&] { window.SearchStreet(kStreetOtherCase, true); });
        ExpectRows("the search by part of a word in other letters", window.SearchRows(), side.streetRows);
        // The first search after a change walks every house chain, and remembers their houses
        // for the next.
        window.Form().RememberedHouses = HouseNumbers();
        side.numberPartFirst.Time([&] { window.Search(kNumberPart, true); });
        side.numberPartRows = window.SearchRows();
        side.numberPart.Time([&] { window.Search(kNumberPart, true); });
        ExpectRows("the search by part of a number, again", window.SearchRows(), side.numberPartRows);
        std::vector<std::string> cells;
        long likeRows = 0;
        side.like.Time([&] { likeRows = town.sqlite.SearchNumbersLike(kNumberPart, cells); });
        ExpectRows("SQLite LIKE", likeRows, side.numberPartRows);
    }
    return side;
}

} // namespace

void RunSearches(const BenchTown& town, Report& report)
{
    std::fprintf(stderr, "Searching ...\n");
    // The window before SQLite, so that its memory is measured from a fresh heap.
    const FullSearch map = MapWalkAll(town);
    ::malloc_trim(0);
    const FullSearch window = WindowAll(town);
    const FullSearch sqlite = SqliteAll(town);
    const NumberSearch ordered = NumberSearchByTurns(town, town.database);
    const NumberSearch shuffled = NumberSearchByTurns(town, town.shuffled);
    ExpectRows("the search on the shuffled town", shuffled.rows, ordered.rows);

    const std::string all = "\"Начать поиск\", all criteria empty (" + std::to_string(town.houses) + " rows)";
    const std::string number = "house number \"" + kNumber + "\" (" + std::to_string(ordered.rows) + " rows)";
    report.Ratio(all, window.time, "SQLite ordered join", sqlite.time, 0.5);
    report.Ratio(all, window.time, "map walk", map.time, 1.5);
    report.Ratio(number + ", first after a change", ordered.windowFirst, "SQLite indexed", ordered.sqlite, 2.0);
    report.Ratio(number + ", again", ordered.windowAgain, "SQLite indexed", ordered.sqlite, 2.0);
    report.Ratio(number + ", map walk", ordered.map, "SQLite indexed", ordered.sqlite, 0);
    report.Ratio(number + ", shuffled town, first after a change", shuffled.windowFirst, "SQLite indexed",
                 shuffled.sqlite, 8.0);
    report.Ratio(number + ", shuffled town, again", shuffled.windowAgain, "SQLite indexed", shuffled.sqlite, 8.0);
    report.Ratio(number + ", shuffled town, map walk", shuffled.map, "SQLite indexed", shuffled.sqlite, 0);
    report.Memory("private memory of the full search", window.memoryMiB, "SQLite join", sqlite.memoryMiB, 110);

    const PartOfWord part = PartOfWordSearches(town);
    report.Ratio("street \"" + kStreetOtherCase + "\" by part of a word (" + std::to_string(part.streetRows) + " rows)",
                 part.otherCase, "exact \"" + kStreet + "\"", part.exact, 1.5);
    const std::string numberPart =
        "house numbers holding \"" + kNumberPart + "\" (" + std::to_string(part.numberPartRows) + " rows)";
    const std::string like = "SQLite LIKE '%" + kNumberPart + "%'";
    report.Ratio(numberPart + ", first after a change", part.numberPartFirst, like, part.like, 0.5);
    report.Ratio(numberPart + ", again", part.numberPart, like, part.like, 0.5);
}
