#pragma once

#include "store/file_set.h"

#include <string>

struct sqlite3;

// The same houses as one SQLite table in walk order, for comparison with what a user would
// otherwise keep such a register in. No index: both queries scan, as the search does.
class SqliteTown {
public:
    // Opens `path`, loading it from `files` first unless it already holds `houses` rows.
    SqliteTown(const std::string& path, FileSet& files, long houses);
    ~SqliteTown();
    SqliteTown(const SqliteTown&) = delete;
    SqliteTown& operator=(const SqliteTown&) = delete;

    // Steps through the rows whose number equals `number` (all rows when it is empty), reading
    // every column; returns how many there were.
    long Select(const std::string& number);

private:
    long CountRows();
    void Load(FileSet& files);
    void Execute(const char* sql);

    sqlite3* db_ = nullptr;
};
