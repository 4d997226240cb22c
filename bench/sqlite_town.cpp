/*
 * Keeps a town in an SQLite database and searches, lists and edits it there. The SQL is put
 * together from a small table of names for each level, and one prepared statement is kept for each
 * distinct text, so a repeated call only binds new values. A method takes its statement from
 * Prepared, binds the parameters and then steps it. All statements hang on one connection and have
 * to be finalized before it closes. The constructor keeps an existing database whose house count
 * fits and otherwise loads it anew.
 */
#include "bench/sqlite_town.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// These names are pasted into the SQL as they stand, so they must be valid identifiers; values go
// in through Bind instead.
struct LevelTable {
    const char* table;
    // The column that links to the parent; none for districts.
    const char* parent;
    // The order is that of the `fields` vectors passed in and handed back. Children sorts by the
    // first one.
    std::vector<const char*> columns;
};

const LevelTable& TableOf(Level level)
{
    static const std::array<LevelTable, kLevelCount> tables{{
        {"district", nullptr, {"name", "info"}},
        {"office", "district_id", {"name", "info"}},
        {"street", "office_id", {"name", "info"}},
        {"house", "street_id", {"number", "kind", "year", "flats", "floors"}},
    }};
    // The rows above are found by position, so they must stand in the order of IndexOf.
    return tables[IndexOf(level)];
}

// Gives "name, info" for a street. Neither the id nor the parent column is included; callers add
// them where needed.
std::string ColumnList(const LevelTable& table)
{
    std::string list;
    for (const char* column : table.columns) {
        list += list.empty() ? column : std::string(", ") + column;
    }
    return list;
}

// The statements that take the entry `?1` of a level and everything below it away, the
// lowest level first.
const std::vector<std::string>& SubtreeDeletes(Level level)
{
    // The order matters because the upper statements find their rows through the lower ones'
    // tables: with the offices of a district gone, its streets and houses could no longer be
    // found.
    static const std::array<std::vector<std::string>, kLevelCount> deletes{{
        {"DELETE FROM house WHERE street_id IN (SELECT s.id FROM street s JOIN office o ON s.office_id = o.id"
         " WHERE o.district_id = ?1)",
         "DELETE FROM street WHERE office_id IN (SELECT id FROM office WHERE district_id = ?1)",
         "DELETE FROM office WHERE district_id = ?1", "DELETE FROM district WHERE id = ?1"},
        {"DELETE FROM house WHERE street_id IN (SELECT id FROM street WHERE office_id = ?1)",
         "DELETE FROM street WHERE office_id = ?1", "DELETE FROM office WHERE id = ?1"},
        {"DELETE FROM house WHERE street_id = ?1", "DELETE FROM street WHERE id = ?1"},
        {"DELETE FROM house WHERE id = ?1"},
    }};
    return deletes[IndexOf(level)];
}

// Eleven columns for each house. The joins are inner ones, so a street without houses gives no
// row. A condition has to be added before kJoinOrder.
constexpr const char* kJoin =
    "SELECT d.name, d.info, o.name, o.info, s.name, s.info, h.number, h.kind, h.year, h.flats, h.floors"
    " FROM district d JOIN office o ON o.district_id = d.id JOIN street s ON s.office_id = o.id"
    " JOIN house h ON h.street_id = s.id";
// House numbers are text and sort as text, "10" before "2".
constexpr const char* kJoinOrder = " ORDER BY d.name, o.name, s.name, h.number";

} // namespace

void SqliteTown::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteTown::SqliteTown(const std::string& path, const FileNames& names, long houses)
{
    Open(path);
    // The count is the whole test: when it fits, the stored rows are used as they are.
    if (Count(Level::House) == houses) {
        return;
    }
    // The count above left a prepared statement in the cache, and sqlite3_close refuses to close a
    // connection that still has one. Only after the close is the file removed and created again.
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
    std::filesystem::remove(path);
    Open(path);
    Load(names);
}

SqliteTown::~SqliteTown()
{
    // Members are destroyed after this body, which would be too late for the close below, so the
    // statements go first by hand.
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteTown::Open(const std::string& path)
{
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite hands out a connection even when opening fails, unless memory ran out. The
        // message belongs to that connection, so it is copied before the close.
        const std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("sqlite: " + error);
    }
    Execute("PRAGMA journal_mode = WAL");
    // Tables of an earlier run keep their rows, while a new file gets empty ones, in which the
    // constructor counts 0 houses.
    Execute("CREATE TABLE IF NOT EXISTS district(id INTEGER PRIMARY KEY, name TEXT, info TEXT)");
    Execute("CREATE TABLE IF NOT EXISTS office(id INTEGER PRIMARY KEY, district_id INTEGER, name TEXT, info TEXT)");
    Execute("CREATE TABLE IF NOT EXISTS street(id INTEGER PRIMARY KEY, office_id INTEGER, name TEXT, info TEXT)");
    Execute("CREATE TABLE IF NOT EXISTS house(id INTEGER PRIMARY KEY, street_id INTEGER, number TEXT, kind TEXT,"
            " year TEXT, flats TEXT, floors TEXT)");
}

long SqliteTown::Count(Level level)
{
    sqlite3_stmt* count = Prepared(std::string("SELECT count(*) FROM ") + TableOf(level).table);
    // A failed step gives -1, which no real number of houses equals, so the constructor then loads
    // the town anew.
    const long entries = sqlite3_step(count) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(count, 0)) : -1;
    sqlite3_reset(count);
    return entries;
}

long SqliteTown::Search(const std::string& number, std::vector<std::string>& cells)
{
    // An empty number drops the condition and finds every house. The two texts differ, so each has
    // its own cached statement.
    sqlite3_stmt* select = Prepared(number.empty() ? std::string(kJoin) + kJoinOrder
                                                   : std::string(kJoin) + " WHERE h.number = ?1" + kJoinOrder);
    if (!number.empty()) {
        Bind(select, 1, number);
    }
    return Rows(select, cells);
}

long SqliteTown::SearchNumbersLike(const std::string& part, std::vector<std::string>& cells)
{
    sqlite3_stmt* select = Prepared(std::string(kJoin) + " WHERE h.number LIKE ?1" + kJoinOrder);
    // The wildcards are part of the bound value: "12" is bound as "%12%" and meets "12", "112" and
    // "12a".
    Bind(select, 1, "%" + part + "%");
    return Rows(select, cells);
}

// Appends the cells row after row without clearing `cells` first. With eleven columns, the third
// row found starts 22 cells after the first.
long SqliteTown::Rows(sqlite3_stmt* select, std::vector<std::string>& cells)
{
    long rows = 0;
    const int columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            // The length is asked for after the text, so that it measures that text form. SQLite
            // may reuse the buffer at the next step, hence the copy.
            cells.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(select, column)));
        }
        ++rows;
    }
    return rows;
}

// For the offices of a district the text is "SELECT id, name, info FROM office WHERE district_id =
// ?1 ORDER BY name". Districts have no parent column, so `parent` is ignored and all of them are
// listed.
std::vector<SqliteTown::Entry> SqliteTown::Children(Level level, std::int64_t parent)
{
    const LevelTable& table = TableOf(level);
    std::string sql = std::string("SELECT id, ") + ColumnList(table) + " FROM " + table.table;
    if (table.parent != nullptr) {
        sql += std::string(" WHERE ") + table.parent + " = ?1";
    }
    sql += std::string(" ORDER BY ") + table.columns[0];
    sqlite3_stmt* select = Prepared(sql);
    if (table.parent != nullptr) {
        Bind(select, 1, parent);
    }
    std::vector<Entry> entries;
    while (sqlite3_step(select) == SQLITE_ROW) {
        Entry entry{sqlite3_column_int64(select, 0), {}};
        // Column 0 is the id, so the fields run from 1 up to and including their number.
        for (int column = 1; column <= static_cast<int>(table.columns.size()); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            entry.fields.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(select, column)));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Gives an empty vector when no entry has this id.
std::vector<std::string> SqliteTown::Fields(Level level, std::int64_t id)
{
    const LevelTable& table = TableOf(level);
    sqlite3_stmt* select =
        Prepared(std::string("SELECT ") + ColumnList(table) + " FROM " + table.table + " WHERE id = ?1");
    Bind(select, 1, id);
    std::vector<std::string> fields;
    if (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < static_cast<int>(table.columns.size()); ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            fields.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(select, column)));
        }
    }
    // After a single step the statement still stands on its row; the reset ends the read it would
    // otherwise hold open.
    sqlite3_reset(select);
    return fields;
}

// For a street the text is "INSERT INTO street(name, info, office_id) VALUES (?1, ?2, ?3)". The
// parent always takes the number after the last field, and districts leave it out.
std::int64_t SqliteTown::Insert(Level level, std::int64_t parent, const std::vector<std::string>& fields)
{
    const LevelTable& table = TableOf(level);
    std::string columns = ColumnList(table);
    std::string values;
    for (std::size_t i = 1; i <= table.columns.size(); ++i) {
        values += (values.empty() ? "?" : ", ?") + std::to_string(i);
    }
    if (table.parent != nullptr) {
        columns += std::string(", ") + table.parent;
        values += ", ?" + std::to_string(table.columns.size() + 1);
    }
    sqlite3_stmt* insert =
        Prepared(std::string("INSERT INTO ") + table.table + "(" + columns + ") VALUES (" + values + ")");
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        // Too few fields throw here, before anything is written.
        Bind(insert, static_cast<int>(i + 1), fields.at(i));
    }
    if (table.parent != nullptr) {
        Bind(insert, static_cast<int>(table.columns.size() + 1), parent);
    }
    Run(insert);
    // The id column is an INTEGER PRIMARY KEY and thus the row id itself, so this is the new
    // entry's id.
    return sqlite3_last_insert_rowid(db_);
}

// For a street the text is "UPDATE street SET name = ?1, info = ?2 WHERE id = ?3". The link to the
// parent stays as it was, and an unknown id changes nothing without an error.
void SqliteTown::Update(Level level, std::int64_t id, const std::vector<std::string>& fields)
{
    const LevelTable& table = TableOf(level);
    std::string assignments;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        assignments += (assignments.empty() ? "" : ", ") + std::string(table.columns[i]) + " = ?" +
                       std::to_string(i + 1);
    }
    const int idIndex = static_cast<int>(table.columns.size() + 1);
    sqlite3_stmt* update = Prepared(std::string("UPDATE ") + table.table + " SET " + assignments + " WHERE id = ?" +
                                    std::to_string(idIndex));
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        Bind(update, static_cast<int>(i + 1), fields.at(i));
    }
    Bind(update, idIndex, id);
    Run(update);
}

void SqliteTown::DeleteWithSubtree(Level level, std::int64_t id)
{
    // One transaction around all levels means one commit for a district instead of one for each of
    // its four statements.
    Execute("BEGIN");
    for (const std::string& sql : SubtreeDeletes(level)) {
        sqlite3_stmt* remove = Prepared(sql);
        Bind(remove, 1, id);
        Run(remove);
    }
    Execute("COMMIT");
}

void SqliteTown::Execute(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then given back with sqlite3_free.
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + text);
    }
}

// The cache keeps ownership, so callers must not finalize what they get. Asking for the same text
// again rewinds the same statement, which would cut short a result still being read from it.
sqlite3_stmt* SqliteTown::Prepared(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
        }
        found = statements_.emplace(sql, Statement(statement)).first;
    }
    // SQLite refuses to bind to a statement in the middle of a run, and a reset alone keeps the
    // old values, so both calls are needed.
    sqlite3_reset(found->second.get());
    sqlite3_clear_bindings(found->second.get());
    return found->second.get();
}

void SqliteTown::Bind(sqlite3_stmt* statement, int index, const std::string& text)
{
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary
    // such as the pattern in SearchNumbersLike may be gone before the step.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteTown::Bind(sqlite3_stmt* statement, int index, std::int64_t value)
{
    sqlite3_bind_int64(statement, index, value);
}

// Meant for statements that return no rows: a SELECT that finds something would answer SQLITE_ROW
// and throw here.
void SqliteTown::Run(sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE) {
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3_reset(statement);
}
