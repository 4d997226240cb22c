#pragma once

#include "store/file_set.h"
#include "store/file_system.h"

#include <array>

// The stamps of a database's four record files and its journal. Every command that writes
// the database writes its journal, and making a set anew replaces the files: so a stamp that
// differs from an earlier one of the same set means that some program changed the database in
// between, and equal ones that none did. Only the files' entries are looked at, never their
// content.
using DatabaseStamp = std::array<FileStamp, 5>;

DatabaseStamp StampOf(const FileSet& files);
