#pragma once

#include "store/file_set.h"

#include <functional>

// Making a whole new database so that a power cut leaves either no set or the whole set, and
// whatever it leaves never blocks making the same set again. The journal is made first, marked
// as making; the four files are built under names of their own beside the set's, flushed, and
// renamed into place, the district file last; then the mark goes.

// Whether `path` names anything, a link leading nowhere too; a name the system cannot look at
// counts as free (making the file there then fails with the system's reason).
bool NameTaken(FileSystem& system, const std::string& path);

// Removes what an interrupted making of the set `names` left (its files without a district
// file, the files built under their own names, the marked journal); nothing when no making was
// interrupted. Returns whether it removed anything.
bool ClearInterruptedMaking(FileSystem& system, const FileNames& names);

// Makes the set `names`: `build` writes its four files (created anew) into `files`, which is
// named for the making's own file names while it runs and for `names` afterwards. What an
// interrupted making left is cleared first, and any failure removes what this making made, so
// the command can always be tried again.
void MakeFileSet(FileSet& files, const FileNames& names, const std::function<void(FileSet&)>& build);

// The name a file of a set is built under while the set is made.
std::string MakingNameOf(const std::string& path);
