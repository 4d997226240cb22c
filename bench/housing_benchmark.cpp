// The window over a generated town of a million houses: its searches, clicks and commands,
// each beside the same work in SQLite or through a memory map, in one run.
#include "bench/bench_town.h"
#include "bench/cached_town.h"
#include "bench/mapped_town.h"
#include "bench/shuffled_town.h"
#include "platform/freed_memory.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr long kDefaultHouses = 1000000;
constexpr unsigned kSeed = 7;

constexpr const char* kUsage =
    "usage: housing_benchmark [--houses=N] [--only=clicks|searches|commands|reports]\n"
    "  N houses, 1000000 when not given; every group of cases when --only is not given\n"
    "  (--only=clicks: the window's clicks beside the bare Qt window, e.g. for profiling)\n";

struct Options {
    long houses = kDefaultHouses;
    // The one group of cases to run; empty for all.
    std::string only;
};

// The options of the command line; nullopt for anything else.
std::optional<Options> OptionsOf(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--only=")) {
            options.only = argument.substr(7);
            if (options.only != "clicks" && options.only != "searches" && options.only != "commands" &&
                options.only != "reports") {
                return std::nullopt;
            }
            continue;
        }
        char* end = nullptr;
        if (!argument.starts_with("--houses=")) {
            return std::nullopt;
        }
        options.houses = std::strtol(argv[i] + 9, &end, 10);
        if (end == argv[i] + 9 || *end != '\0' || options.houses <= 0) {
            return std::nullopt;
        }
    }
    return options;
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
    for (const Level level : kBranchLevels) {
        const double ratio =
            static_cast<double>(sqlite.Count(ChildLevel(level))) / static_cast<double>(sqlite.Count(level));
        fanout[IndexOf(level)] = static_cast<int>(ratio + 0.5);
    }
    return fanout;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does: the store's commands are timed with the allocator set as its.
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const std::optional<Options> options = OptionsOf(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const long requested = options->houses;
    const auto runs = [&options](const char* group) { return options->only.empty() || options->only == group; };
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
        if (runs("clicks")) {
            RunWindowClicks(town, report);
        }
        if (runs("searches")) {
            RunSearches(town, report);
        }
        if (runs("commands")) {
            RunCommands(town, report);
        }
        if (runs("reports")) {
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
