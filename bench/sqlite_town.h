#pragma once

#include "store/file_set.h"
#include "store/level.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The same town in SQLite as a user would keep it: one table per level with a parent id, an
// index on every parent link and on the house number, and a prepared statement for each of
// the window's reads and commands.
class SqliteTown {
public:
    // Opens `path`, loading it from the database `names` first unless it holds `houses` houses.
    SqliteTown(const std::string& path, const FileNames& names, long houses);
    ~SqliteTown();
    SqliteTown(const SqliteTown&) = delete;
    SqliteTown& operator=(const SqliteTown&) = delete;

    // The ordered join of the four levels, every house whose number is `number` (all when it
    // is empty); appends the eleven texts of each row to `cells` and returns the row count.
    long Search(const std::string& number, std::vector<std::string>& cells);
    // The same join for every house whose number holds `part`: LIKE '%part%'. (The texts are
    // held in Windows-1251 as the store holds them, which SQLite's LIKE reads as UTF-8: a part
    // of Latin letters and digits is met as it should be, a Cyrillic one is not.)
    long SearchNumbersLike(const std::string& part, std::vector<std::string>& cells);

    struct Entry {
        std::int64_t id;
        std::vector<std::string> fields;
    };
    // The entries of `level` under `parent` ordered by key, all value fields (districts: all).
    std::vector<Entry> Children(Level level, std::int64_t parent);
    std::vector<std::string> Fields(Level level, std::int64_t id);
    std::int64_t Insert(Level level, std::int64_t parent, const std::vector<std::string>& fields);
    void Update(Level level, std::int64_t id, const std::vector<std::string>& fields);
    // Deletes the entry with everything below it, in one transaction.
    void DeleteWithSubtree(Level level, std::int64_t id);

    // How many entries the level holds.
    long Count(Level level);
    void Execute(const std::string& sql);

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    void Open(const std::string& path);
    void Load(const FileNames& names);
    // The statement of `sql`, prepared on first use and reset for the next.
    sqlite3_stmt* Prepared(const std::string& sql);
    void Bind(sqlite3_stmt* statement, int index, const std::string& text);
    void Bind(sqlite3_stmt* statement, int index, std::int64_t value);
    // Steps a select of the join, appending its texts to `cells`; returns the row count.
    static long Rows(sqlite3_stmt* select, std::vector<std::string>& cells);
    // Steps a statement that returns no rows.
    void Run(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    std::map<std::string, Statement> statements_;
};
