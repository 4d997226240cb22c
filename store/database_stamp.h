#pragma once

#include "store/file_set.h"
#include "store/file_system.h"

#include <array>
#include <cstdint>

// The stamps of a database's four record files and its journal, with the journal's sequence
// number. Every command that writes the database writes its journal and numbers its entry,
// and making a set anew replaces the files: so a stamp that differs from an earlier one of the
// same set means that some program changed the database in between, and equal ones that none
// did. Of the files' content only the journal's header is read.
struct DatabaseStamp {
    std::array<FileStamp, 5> files{};
    // The number of the last command the journal tells of; 0 when it cannot be read. Two
    // commits within one tick of the file system's clock leave a journal of the same length
    // with the same times; its number never stays.
    std::uint64_t sequence = 0;

    friend bool operator==(const DatabaseStamp&, const DatabaseStamp&) = default;
};

DatabaseStamp StampOf(const FileSet& files);
