#pragma once

#include "store/file_set.h"

#include <stdexcept>
#include <string>

// A copy that would write over the database it copies, or over another database's files.
class CopyRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a copy of the open database `source` as the set `target`: its four record files as
// they are with every committed change in place, read under the shared lock, so no other
// program's command is half in them. The copy is made as every new set is (whole or not at
// all) and gets a journal of its own. A database already at `target` is replaced, as the
// caller has asked the user, once no other program holds it. Refused with CopyRefused when a
// file of `target` is a file of the source (by name or by being the same file), or when
// `target`'s district file is missing while another of its files is there (that file belongs
// to another database).
void CopyDatabase(FileSet& source, const FileNames& target);
