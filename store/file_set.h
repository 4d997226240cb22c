#pragma once

#include "store/journal_format.h"
#include "store/level.h"
#include "store/record_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The four file names of a database, all formed from the one path the user chose.
struct FileNames {
    // The record files' names in the levels' order.
    std::array<std::string, kLevelCount> byLevel;
    // The database's journal of committed changes.
    std::string journal;

    const std::string& district() const { return byLevel[IndexOf(Level::District)]; }
    const std::string& office() const { return byLevel[IndexOf(Level::Office)]; }
    const std::string& street() const { return byLevel[IndexOf(Level::Street)]; }
    const std::string& house() const { return byLevel[IndexOf(Level::House)]; }
    // The names of the district file's siblings.
    std::span<const std::string> siblings() const { return std::span(byLevel).subspan<1>(); }
};

// The addresses of some of a set's names, for a list of files to work through.
std::vector<const std::string*> AddressesOf(std::span<const std::string> names);

// The name of the level's file among a set's names.
inline const std::string& NameOf(const FileNames& names, Level level) { return names.byLevel[IndexOf(level)]; }

// The district file is the chosen path itself; the others are the directory part, the stem
// (the file name up to its first dot) and their level's suffix (".wec", ".ulc", ".kvr"); the
// journal's ".jnl". Backslash, colon and slash all end the directory part.
FileNames DeriveFileNames(const std::string& chosenPath);
// The chosen path's own file name, without its directory part.
std::string FileNameOf(const std::string& chosenPath);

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
    // The set's record files in the levels' order.
    std::array<RecordFile, kLevelCount> ByLevel;
    // The same files under their levels' names, for code that means one level.
    RecordFile& DistrictFile = ByLevel[IndexOf(Level::District)];
    RecordFile& OfficeFile = ByLevel[IndexOf(Level::Office)];
    RecordFile& StreetFile = ByLevel[IndexOf(Level::Street)];
    RecordFile& HouseFile = ByLevel[IndexOf(Level::House)];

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

inline RecordFile& FileOf(FileSet& files, Level level) { return files.ByLevel[IndexOf(level)]; }
inline const RecordFile& FileOf(const FileSet& files, Level level) { return files.ByLevel[IndexOf(level)]; }
