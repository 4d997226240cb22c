#pragma once

#include "store/journal_format.h"
#include "store/record_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The four file names of a database, all formed from the one path the user chose.
struct FileNames {
    std::string district;
    std::string office;
    std::string street;
    std::string house;
    // The database's journal of committed changes.
    std::string journal;
};

// The district file is the chosen path itself; the others are the directory part, the stem
// (the file name up to its first dot) and ".wec", ".ulc", ".kvr"; the journal's ".jnl". Backslash, colon and slash
// all end the directory part.
FileNames DeriveFileNames(const std::string& chosenPath);

// The four record files of the open database. Made without a file system, the set has one of
// its own, whose kept descriptors and mappings are let go when the set is named anew.
struct FileSet {
    FileSet();
    explicit FileSet(FileSystem& system);
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

private:
    std::unique_ptr<FileSystem> ownSystem_;

public:

    RecordFile DistrictFile;
    RecordFile OfficeFile;
    RecordFile StreetFile;
    RecordFile HouseFile;

    // The last change a command of this set committed, as its journal entry.
    JournalEntry LastChange;
    // How many changes commands of this set have committed: each took the journal's next
    // sequence number, so a database whose number moved by more was changed by another program.
    std::uint64_t OwnChanges = 0;

    // What a check of the database found wrong, as the message a command that would change it
    // refuses with; empty while no damage is known. A write through damage spreads it (an add
    // after a cross-linked record takes a live slot, a delete frees another entry's records).
    std::string KnownDamage;
    // Called before a command changes the database, so that a check under way finishes first
    // and what it finds is known to the command.
    std::function<void()> BeforeChange;

    const std::string& JournalPath() const { return journalPath_; }

    // Names all four files; a file still open under its old name is closed first. All four
    // are named even when a close fails; the first failure is reported then. Naming another
    // database lets go of what the file system kept of the files before.
    void AssignNames(const FileNames& names);

private:
    std::string journalPath_;
};
