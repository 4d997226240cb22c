#include "bench/sqlite_town.h"

#include "bench/walk_houses.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kColumns = 11;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    return Statement(statement);
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

SqliteTown::SqliteTown(const std::string& path, FileSet& files, long houses)
{
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        const std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("sqlite: " + error);
    }
    Execute("CREATE TABLE IF NOT EXISTS houses(district TEXT, district_info TEXT, office TEXT, office_info TEXT,"
            " street TEXT, street_info TEXT, number TEXT, kind TEXT, year TEXT, flats TEXT, floors TEXT)");
    if (CountRows() != houses) {
        Load(files);
    }
}

SqliteTown::~SqliteTown() { sqlite3_close(db_); }

long SqliteTown::Select(const std::string& number)
{
    const Statement statement = Prepare(db_, number.empty() ? "SELECT * FROM houses ORDER BY rowid"
                                                            : "SELECT * FROM houses WHERE number = ?1 ORDER BY rowid");
    if (!number.empty()) {
        BindText(statement.get(), 1, number);
    }
    long rows = 0;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        for (int column = 0; column < kColumns; ++column) {
            sqlite3_column_text(statement.get(), column);
            sqlite3_column_bytes(statement.get(), column);
        }
        ++rows;
    }
    return rows;
}

long SqliteTown::CountRows()
{
    const Statement statement = Prepare(db_, "SELECT count(*) FROM houses");
    return sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : -1;
}

void SqliteTown::Load(FileSet& files)
{
    std::fprintf(stderr, "Loading the town into SQLite ...\n");
    Execute("PRAGMA journal_mode = OFF");
    Execute("PRAGMA synchronous = OFF");
    Execute("BEGIN");
    Execute("DELETE FROM houses");
    const Statement insert = Prepare(db_, "INSERT INTO houses VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    WalkHouses(files, "",
               [&](const TBranchRecord& district, const TBranchRecord& office, const TBranchRecord& street,
                   const THouseRecord& house) {
                   const std::array<std::string, kColumns> cells = {
                       district.Name(), district.Info(), office.Name(), office.Info(), street.Name(), street.Info(),
                       house.Get(THouseRecord::Number), house.Get(THouseRecord::Kind), house.Get(THouseRecord::Year),
                       house.Get(THouseRecord::Flats), house.Get(THouseRecord::Floors)};
                   for (int column = 0; column < kColumns; ++column) {
                       BindText(insert.get(), column + 1, cells[static_cast<std::size_t>(column)]);
                   }
                   if (sqlite3_step(insert.get()) != SQLITE_DONE) {
                       throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
                   }
                   sqlite3_reset(insert.get());
               });
    Execute("COMMIT");
}

void SqliteTown::Execute(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + text);
    }
}
