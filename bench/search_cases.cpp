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
constexpr int kNumberRuns = 3;

void ExpectRows(const char* who, long rows, long expected)
{
    if (rows != expected) {
        throw std::runtime_error(std::string(who) + " found " + std::to_string(rows) + " rows, not " +
                                 std::to_string(expected));
    }
}

struct Side {
    Samples all;
    Samples number;
    Samples shuffled;
    // The window's first search after a change, which walks every house chain; the others take
    // the houses it remembered.
    Samples numberFirst;
    Samples shuffledFirst;
    double memoryMiB = 0;
};

// A search as the first after a change, then as the next one.
void TimeFirstAndAgain(WindowSession& window, Samples& first, Samples& again, const std::string& number)
{
    for (int run = 0; run < kNumberRuns; ++run) {
        window.Form().RememberedHouses = HouseNumbers();
        first.Time([&] { window.Search(number); });
        again.Time([&] { window.Search(number); });
    }
}

// Runs `search(number, cells)` the given number of times, cells dropped between runs;
// returns the rows of the last run.
template <class Cells, class Search>
long Repeat(Samples& samples, int runs, const std::string& number, Search&& search)
{
    long rows = 0;
    for (int run = 0; run < runs; ++run) {
        Cells cells;
        samples.Time([&] { rows = search(number, cells); });
    }
    return rows;
}

Side MapWalk(const BenchTown& town, long& numberRows)
{
    Side side;
    const MappedTown mapped(town.names);
    const auto search = [&mapped](const std::string& number, TextStore& cells) {
        return mapped.Search(number, cells);
    };
    ExpectRows("the map walk", Repeat<TextStore>(side.all, kFullRuns, "", search), town.houses);
    numberRows = Repeat<TextStore>(side.number, kNumberRuns, kNumber, search);
    const MappedTown scattered(DeriveFileNames(town.shuffled));
    ExpectRows("the map walk of the shuffled town",
               Repeat<TextStore>(side.shuffled, kNumberRuns, kNumber,
                      [&scattered](const std::string& number, TextStore& cells) {
                          return scattered.Search(number, cells);
                      }),
               numberRows);
    return side;
}

Side Sqlite(const BenchTown& town, long numberRows)
{
    Side side;
    const auto search = [&town](const std::string& number, std::vector<std::string>& cells) {
        return town.sqlite.Search(number, cells);
    };
    ::malloc_trim(0);
    {
        const PeakPrivateMemory memory;
        ExpectRows("SQLite", Repeat<std::vector<std::string>>(side.all, kFullRuns, "", search), town.houses);
        side.memoryMiB = memory.AboveStartMiB();
    }
    ExpectRows("SQLite", Repeat<std::vector<std::string>>(side.number, kNumberRuns, kNumber, search), numberRows);
    return side;
}

Side Window(const BenchTown& town, long numberRows)
{
    Side side;
    WindowSession window;
    window.Open(town.database);
    ::malloc_trim(0);
    {
        const PeakPrivateMemory memory;
        for (int run = 0; run < kFullRuns; ++run) {
            side.all.Time([&] { window.Search(""); });
        }
        side.memoryMiB = memory.AboveStartMiB();
    }
    ExpectRows("the window", window.SearchRows(), town.houses);
    TimeFirstAndAgain(window, side.numberFirst, side.number, kNumber);
    ExpectRows("the window", window.SearchRows(), numberRows);
    window.Open(town.shuffled);
    TimeFirstAndAgain(window, side.shuffledFirst, side.shuffled, kNumber);
    ExpectRows("the window on the shuffled town", window.SearchRows(), numberRows);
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
    long numberRows = 0;
    const Side map = MapWalk(town, numberRows);
    ::malloc_trim(0);
    const Side window = Window(town, numberRows);
    const Side sqlite = Sqlite(town, numberRows);

    const std::string all = "\"Начать поиск\", all criteria empty (" + std::to_string(town.houses) + " rows)";
    const std::string number = "house number \"" + kNumber + "\" (" + std::to_string(numberRows) + " rows)";
    report.Ratio(all, window.all, "SQLite ordered join", sqlite.all, 0.5);
    report.Ratio(all, window.all, "map walk", map.all, 1.5);
    report.Ratio(number + ", first after a change", window.numberFirst, "SQLite indexed", sqlite.number, 2.0);
    report.Ratio(number + ", again", window.number, "SQLite indexed", sqlite.number, 2.0);
    report.Ratio(number + ", map walk", map.number, "SQLite indexed", sqlite.number, 0);
    report.Ratio(number + ", shuffled town, first after a change", window.shuffledFirst, "SQLite indexed",
                 sqlite.number, 8.0);
    report.Ratio(number + ", shuffled town, again", window.shuffled, "SQLite indexed", sqlite.number, 8.0);
    report.Ratio(number + ", shuffled town, map walk", map.shuffled, "SQLite indexed", sqlite.number, 0);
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
