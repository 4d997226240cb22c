// The housing-stock report of the town beside SQLite doing the same GROUP BY over its tables,
// with the texts parsed the same way, and beside the search's full walk of the store.
#include "bench/bench_town.h"
#include "bench/peak_memory.h"

#include "store/database_lock.h"
#include "store/hierarchy_walk.h"
#include "tools/stock_report.h"

#include <sqlite3.h>

#include <malloc.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kRounds = 7;

// The SQL of "a whole number of at most 9 digits" for the trimmed text `t`. Trimming the
// digits away is SQLite's quickest test of "digits only" (a GLOB pattern takes half as long
// again).
std::string Counts(const std::string& t)
{
    return "(" + t + " <> '' AND trim(" + t + ", '0123456789') = '' AND length(ltrim(" + t + ", '0')) <= 9)";
}

std::string Trimmed(const std::string& column) { return "trim(" + column + ", ' ' || char(9))"; }

// The totals columns of a group over the trimmed texts `flats` and `floors` of the houses `h`.
std::string TotalsSql(const std::string& flats, const std::string& floors)
{
    return "count(h.id), sum(CASE WHEN " + Counts(flats) + " THEN CAST(" + flats +
           " AS INTEGER) ELSE 0 END), sum(h.id IS NOT NULL AND NOT " + Counts(flats) + "), max(CASE WHEN " +
           Counts(floors) + " THEN CAST(" + floors + " AS INTEGER) END)";
}

// Every district, with or without houses, through the indexed parent links.
const std::string kByDistrictSql =
    "SELECT d.id, d.name, " + TotalsSql(Trimmed("h.flats"), Trimmed("h.floors")) +
    " FROM district d LEFT JOIN office o ON o.district_id = d.id LEFT JOIN street s ON s.office_id = o.id"
    " LEFT JOIN house h ON h.street_id = s.id GROUP BY d.id ORDER BY d.id";

// Each text trimmed once, in a table of its own: the quickest form SQLite was found to take.
const std::string kByDecadeSql =
    "WITH h AS MATERIALIZED (SELECT id, " + Trimmed("flats") + " AS fl, " + Trimmed("floors") + " AS fo, " +
    Trimmed("year") +
    " AS y FROM house) SELECT CASE WHEN length(h.y) BETWEEN 1 AND 4 AND trim(h.y, '0123456789') = '' THEN"
    " CAST(h.y AS INTEGER) / 10 * 10 ELSE -1 END AS decade, " +
    TotalsSql("h.fl", "h.fo") + " FROM h GROUP BY decade ORDER BY decade = -1, decade";

// A read-only connection of its own to the benchmark's SQLite town.
class SqliteGroups {
public:
    explicit SqliteGroups(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + path + ": " + sqlite3_errmsg(db_));
        }
    }
    ~SqliteGroups() { sqlite3_close(db_); }
    SqliteGroups(const SqliteGroups&) = delete;
    SqliteGroups& operator=(const SqliteGroups&) = delete;

    // Runs `sql`, keeping every row's texts as a report keeps them; returns the houses counted.
    long Run(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db_));
        }
        long houses = 0;
        std::vector<std::string> cells;
        const int keyColumn = sqlite3_column_count(statement) - 5;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = keyColumn; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                cells.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text));
            }
            houses += sqlite3_column_int(statement, keyColumn + 1);
        }
        sqlite3_finalize(statement);
        return houses;
    }

private:
    sqlite3* db_ = nullptr;
};

// The search's walk without its grid: every house's five texts taken, as the search takes them.
class FieldsTaken : public HierarchyVisitor {
public:
    void House(const THouseRecord& house) override
    {
        for (const THouseRecord::Field field : {THouseRecord::Number, THouseRecord::Kind, THouseRecord::Year,
                                                THouseRecord::Flats, THouseRecord::Floors}) {
            texts_ += house.Get(field).size();
        }
        ++houses;
    }
    long houses = 0;

private:
    std::size_t texts_ = 0;
};

// The store's work of the window's report: the shared lock, the files opened, the walk.
long StoreReport(const FileNames& names, ReportGrouping grouping)
{
    FileSet files;
    files.AssignNames(names);
    const auto lock = LockDatabase(files, LockKind::Shared);
    OpenLevelFiles(files);
    return static_cast<long>(BuildStockReport(files, {}, grouping).total.houses);
}

long SearchWalk(const FileNames& names)
{
    FileSet files;
    files.AssignNames(names);
    const auto lock = LockDatabase(files, LockKind::Shared);
    OpenLevelFiles(files);
    FieldsTaken taken;
    WalkHouses(files, {}, HouseCriteria{}, taken);
    return taken.houses;
}

void ExpectHouses(const char* who, long houses, long expected)
{
    if (houses != expected) {
        throw std::runtime_error(std::string(who) + " counted " + std::to_string(houses) + " houses, not " +
                                 std::to_string(expected));
    }
}

} // namespace

void RunReports(const BenchTown& town, Report& report)
{
    std::fprintf(stderr, "Reports ...\n");
    SqliteGroups sqlite(town.database + ".normalized.sqlite");
    Samples oursDistrict;
    Samples oursDecade;
    Samples peerDistrict;
    Samples peerDecade;
    Samples walk;
    double oursMiB = 0;
    double peerMiB = 0;
    long houses = 0;
    // Case by case, ours then the peer's, round after round: a change of the machine's load
    // falls on both.
    for (int round = 0; round < kRounds; ++round) {
        ::malloc_trim(0);
        {
            const PeakPrivateMemory memory;
            oursDistrict.Time([&] { houses = StoreReport(town.names, ReportGrouping::District); });
            oursMiB = std::max(oursMiB, memory.AboveStartMiB());
        }
        ExpectHouses("the report by district", houses, town.houses);
        ::malloc_trim(0);
        {
            const PeakPrivateMemory memory;
            peerDistrict.Time([&] { houses = sqlite.Run(kByDistrictSql); });
            peerMiB = std::max(peerMiB, memory.AboveStartMiB());
        }
        ExpectHouses("SQLite by district", houses, town.houses);
        oursDecade.Time([&] { houses = StoreReport(town.names, ReportGrouping::Decade); });
        ExpectHouses("the report by decade", houses, town.houses);
        peerDecade.Time([&] { houses = sqlite.Run(kByDecadeSql); });
        ExpectHouses("SQLite by decade", houses, town.houses);
        walk.Time([&] { houses = SearchWalk(town.names); });
        ExpectHouses("the search's walk", houses, town.houses);
    }
    report.Ratio("report by district, store part", oursDistrict, "SQLite GROUP BY", peerDistrict, 0.5);
    report.Ratio("report by decade, store part", oursDecade, "SQLite GROUP BY", peerDecade, 0.5);
    report.Ratio("report by district, store part", oursDistrict, "search's full walk", walk, 1.2);
    report.Ratio("report by decade, store part", oursDecade, "search's full walk", walk, 1.2);
    report.Memory("private memory of the report by district", oursMiB, "SQLite GROUP BY", peerMiB, 16);
}
