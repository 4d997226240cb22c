// The window over a generated town of a million houses: its searches, clicks and commands,
// each beside the same work in SQLite or through a memory map, in one run.
#include "bench/bench_town.h"
#include "bench/cached_town.h"
#include "bench/mapped_town.h"
#include "bench/shuffled_town.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr long kDefaultHouses = 1000000;
constexpr unsigned kSeed = 7;

constexpr const char* kUsage = "usage: housing_benchmark [--houses=N] [--clicks]   (N houses, 1000000 when not given;\n"
                               "       --clicks: only the window's clicks beside the bare Qt window, e.g. for profiling)\n";
constexpr const char* kClicksOnly = "--clicks";

bool ClicksOnly(int argc, char** argv)
{
    return std::any_of(argv + 1, argv + argc, [](const char* argument) { return std::strcmp(argument, kClicksOnly) == 0; });
}

// "--houses=N" from the command line ("--clicks" aside), the default without it; 0 for anything else.
long HousesOf(int argc, char** argv)
{
    long houses = kDefaultHouses;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        if (std::strcmp(argv[i], kClicksOnly) == 0) {
            continue;
        }
        if (std::strncmp(argv[i], "--houses=", 9) != 0) {
            return 0;
        }
        houses = std::strtol(argv[i] + 9, &end, 10);
        if (end == argv[i] + 9 || *end != '\0' || houses <= 0) {
            return 0;
        }
    }
    return houses;
}

std::string Load()
{
    std::ifstream loadavg("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    loadavg >> one >> five >> fifteen;
    return one + ", " + five + ", " + fifteen;
}

// One walk of each town through its map, so that every case reads the files from the page
// cache; returns the houses.
long WarmUp(const std::string& database, const std::string& shuffled)
{
    const auto start = std::chrono::steady_clock::now();
    TextStore cells;
    const long houses = MappedTown(DeriveFileNames(database)).Search("", cells);
    cells = {};
    MappedTown(DeriveFileNames(shuffled)).Search("", cells);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "First walks over %ld houses: %.2f s\n", houses, took.count());
    return houses;
}

// The ids in SQLite of the entries of `path`, found by the same rows of the ordered lists.
std::vector<std::int64_t> IdsOf(SqliteTown& sqlite, const std::vector<Selected>& path)
{
    std::vector<std::int64_t> ids;
    for (const Level level : kLevels) {
        const auto entries = sqlite.Children(level, ids.empty() ? 0 : ids.back());
        ids.push_back(entries.at(static_cast<std::size_t>(path[IndexOf(level)].index)).id);
    }
    return ids;
}

Fanout FanoutOf(SqliteTown& sqlite)
{
    Fanout fanout{};
    for (const Level level : {Level::District, Level::Office, Level::Street}) {
        const double ratio =
            static_cast<double>(sqlite.Count(ChildLevel(level))) / static_cast<double>(sqlite.Count(level));
        fanout[IndexOf(level)] = static_cast<int>(ratio + 0.5);
    }
    return fanout;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const long requested = HousesOf(argc, argv);
    const bool clicksOnly = ClicksOnly(argc, argv);
    if (requested == 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const std::string loadBefore = Load();
        const std::string database = CachedTown(HR_BENCH_DATA, requested, kSeed);
        const std::string shuffled = ShuffledTown(database, kSeed);
        const long houses = WarmUp(database, shuffled);
        const FileNames names = DeriveFileNames(database);
        SqliteTown sqlite(database + ".normalized.sqlite", names, houses);
        // Every command of the store ends with its writes on the disk; SQLite's too, then.
        sqlite.Execute("PRAGMA synchronous = FULL");
        const std::vector<Selected> path = MiddlePath(names);
        BenchTown town{database, shuffled, names, houses, sqlite, path, IdsOf(sqlite, path), FanoutOf(sqlite)};

        Report report;
        RunWindowClicks(town, report);
        if (!clicksOnly) {
            RunSearches(town, report);
            RunCommands(town, report);
            RunReports(town, report);
        }
        std::cout << "Town of " << houses << " houses; load average before " << loadBefore << ", after " << Load()
                  << "\n\n";
        report.Print(std::cout);
        std::cout << "\n" << report.Unmet() << " goals not met\n";
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "housing_benchmark: %s\n", error.what());
        return 1;
    }
}
