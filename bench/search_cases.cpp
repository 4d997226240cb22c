#include "app/damage_watch.h"
#include "bench/bench_town.h"
#include "bench/mapped_town.h"
#include "bench/peak_memory.h"
#include "bench/window_session.h"
#include "store/entry_commands.h"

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
    ::malloc_trim(0);
    // All the window holds for the database counts: its lists, and the houses its check
    // remembers in the background after opening.
    const PeakPrivateMemory memory;
    window.Open(town.database);
    window.Form().Damage->Wait();
    for (int run = 0; run < kFullRuns; ++run) {
        side.time.Time([&] { window.Search(""); });
    }
    side.memoryMiB = memory.AboveStartMiB();
    ExpectRows("the window", window.SearchRows(), town.houses);
    return side;
}

// A house of the middle street numbered `number`, which none of the searches finds.
std::vector<std::string> UnsoughtHouse(const char* number)
{
    std::vector<std::string> fields(static_cast<std::size_t>(InfoOf(Level::House).fieldCount), "");
    fields[0] = number;
    return fields;
}

// The clerk's own command just before a search: a house added in the window to the middle
// street, its number found by none of the searches; deleted again after the search.
class OwnHouseAdd {
public:
    OwnHouseAdd(WindowSession& window, const BenchTown& town) : window_(window), fields_(UnsoughtHouse("0+"))
    {
        for (const Level level : kBranchLevels) {
            window_.Click(level, town.path[IndexOf(level)].index);
        }
    }

    // Times `search` after the add, then deletes the house.
    template <class Search>
    void TimeAfter(Samples& samples, Search&& search)
    {
        window_.SetFields(Level::House, fields_);
        window_.Add(Level::House);
        samples.Time(search);
        window_.Click(Level::House, window_.RowOf(Level::House, fields_[0]));
        window_.Delete(Level::House);
    }

private:
    WindowSession& window_;
    std::vector<std::string> fields_;
};

// Another program's command before a search: a house added to the middle street through the
// store, its number found by none of the searches, and deleted again.
class OtherProgramsHouse {
public:
    OtherProgramsHouse(const BenchTown& town, const std::string& database)
        : parents_(town.path.begin(), town.path.begin() + IndexOf(Level::House)), fields_(UnsoughtHouse("0-"))
    {
        files_.AssignNames(DeriveFileNames(database));
    }

    void Add() { AddEntry(files_, Level::House, parents_, fields_); }

    void Delete()
    {
        std::vector<Selected> path = parents_;
        path.push_back(SelectionOfKey(files_, Level::House, parents_, fields_[0]));
        DeleteEntry(files_, Level::House, path);
        CloseOpenFiles(files_);
    }

private:
    std::vector<Selected> parents_;
    FileSet files_;
    std::vector<std::string> fields_;
};

// The search of one house number in one town, every side once a round, round by round.
struct NumberSearch {
    // The window's first search after another program's change, which takes the houses the
    // window's check walked in the background; the next; the first after the window's own
    // add, which walks the chains of the street it wrote; and one right after another
    // program's change, while the check is still under way, which walks every house chain.
    Samples windowFirst;
    Samples windowAgain;
    Samples windowAfterOwnAdd;
    Samples windowWalking;
    Samples map;
    Samples sqlite;
    long rows = 0;
};

NumberSearch NumberSearchByTurns(const BenchTown& town, const std::string& database)
{
    NumberSearch side;
    WindowSession window;
    window.Open(database);
    OwnHouseAdd ownAdd(window, town);
    OtherProgramsHouse other(town, database);
    const MappedTown mapped(DeriveFileNames(database));
    for (int round = 0; round < kNumberRounds; ++round) {
        other.Add();
        window.CatchUp();
        side.windowFirst.Time([&] { window.Search(kNumber); });
        side.rows = window.SearchRows();
        side.windowAgain.Time([&] { window.Search(kNumber); });
        ExpectRows("the window's search again", window.SearchRows(), side.rows);
        ownAdd.TimeAfter(side.windowAfterOwnAdd, [&] { window.Search(kNumber); });
        ExpectRows("the window's search after its own add", window.SearchRows(), side.rows);
        other.Delete();
        window.CatchUpWhileChecking();
        side.windowWalking.Time([&] { window.Search(kNumber); });
        window.WaitForTheCheck();
        ExpectRows("the window's search while the check is under way", window.SearchRows(), side.rows);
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
    Samples numberPartAfterOwnAdd;
    Samples numberPartWalking;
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
    OwnHouseAdd ownAdd(window, town);
    OtherProgramsHouse other(town, town.database);
    for (int round = 0; round < kPartRounds; ++round) {
        side.exact.Time([&] { window.SearchStreet(kStreet, false); });
        side.streetRows = window.SearchRows();
        side.otherCase.Time([&] { window.SearchStreet(kStreetOtherCase, true); });
        ExpectRows("the search by part of a word in other letters", window.SearchRows(), side.streetRows);
        other.Add();
        window.CatchUp();
        side.numberPartFirst.Time([&] { window.Search(kNumberPart, true); });
        side.numberPartRows = window.SearchRows();
        side.numberPart.Time([&] { window.Search(kNumberPart, true); });
        ExpectRows("the search by part of a number, again", window.SearchRows(), side.numberPartRows);
        ownAdd.TimeAfter(side.numberPartAfterOwnAdd, [&] { window.Search(kNumberPart, true); });
        ExpectRows("the search by part of a number after the window's own add", window.SearchRows(),
                   side.numberPartRows);
        other.Delete();
        window.CatchUpWhileChecking();
        side.numberPartWalking.Time([&] { window.Search(kNumberPart, true); });
        window.WaitForTheCheck();
        ExpectRows("the search by part of a number while the check is under way", window.SearchRows(),
                   side.numberPartRows);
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
    report.Ratio(number + ", first after another program's change", ordered.windowFirst, "SQLite indexed", ordered.sqlite, 2.0);
    report.Ratio(number + ", again", ordered.windowAgain, "SQLite indexed", ordered.sqlite, 2.0);
    report.Ratio(number + ", first after the window's own add", ordered.windowAfterOwnAdd, "SQLite indexed",
                 ordered.sqlite, 2.0);
    report.Ratio(number + ", right after another program's change, the check under way", ordered.windowWalking, "SQLite indexed", ordered.sqlite,
                 2.0);
    report.Ratio(number + ", map walk", ordered.map, "SQLite indexed", ordered.sqlite, 0);
    report.Ratio(number + ", shuffled town, first after another program's change", shuffled.windowFirst, "SQLite indexed",
                 shuffled.sqlite, 8.0);
    report.Ratio(number + ", shuffled town, again", shuffled.windowAgain, "SQLite indexed", shuffled.sqlite, 8.0);
    report.Ratio(number + ", shuffled town, first after the window's own add", shuffled.windowAfterOwnAdd,
                 "SQLite indexed", shuffled.sqlite, 8.0);
    report.Ratio(number + ", shuffled town, right after another program's change, the check under way", shuffled.windowWalking, "SQLite indexed",
                 shuffled.sqlite, 8.0);
    report.Ratio(number + ", shuffled town, map walk", shuffled.map, "SQLite indexed", shuffled.sqlite, 0);
    report.Memory("private memory of the full search", window.memoryMiB, "SQLite join", sqlite.memoryMiB, 110);

    const PartOfWord part = PartOfWordSearches(town);
    report.Ratio("street \"" + kStreetOtherCase + "\" by part of a word (" + std::to_string(part.streetRows) + " rows)",
                 part.otherCase, "exact \"" + kStreet + "\"", part.exact, 1.5);
    const std::string numberPart =
        "house numbers holding \"" + kNumberPart + "\" (" + std::to_string(part.numberPartRows) + " rows)";
    const std::string like = "SQLite LIKE '%" + kNumberPart + "%'";
    report.Ratio(numberPart + ", first after another program's change", part.numberPartFirst, like, part.like, 0.5);
    report.Ratio(numberPart + ", again", part.numberPart, like, part.like, 0.5);
    report.Ratio(numberPart + ", first after the window's own add", part.numberPartAfterOwnAdd, like, part.like, 0.5);
    report.Ratio(numberPart + ", right after another program's change, the check under way", part.numberPartWalking, like, part.like, 0.5);
}
