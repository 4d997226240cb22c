#pragma once

#include "store/file_set.h"

#include <span>
#include <vector>

// Putting written files on the disk, and taking away files a failed command made. Failures
// raise IoError, as the record files' own do.

// Puts the entries of the folder that holds `file` (files made, renamed, removed) on the disk.
void SyncFolderOf(const RecordFile& file);

// Puts on the disk those of the files that were written since their last sync, open or not, in
// the order given; the others cost nothing. The order point between two steps whose order
// protects the files.
void SyncFiles(std::span<RecordFile* const> files);
// The same for the four files of the set, children before parents: the end of every command
// that writes into an existing database.
void SyncFiles(FileSet& files);

// SyncFiles, and then their folder's entries: the end of making a new database.
void SyncFileSet(FileSet& files);

// Closes and removes each file, then syncs their folder, ignoring every failure: used while
// another failure is being reported, and a file already gone is what is wanted.
void RemoveFiles(const std::vector<RecordFile*>& files);
