#pragma once

#include "store/file_system.h"
#include "store/journal_format.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The journal is damaged or is not a file: nothing can be told about what it holds, so no
// command writes until a person has looked.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The journal past this size is emptied after the command that grew it. A district's delete
// with its subtree of some 8,000 records journals about 1.2 MB, so this is a few such
// commands: the flushes of a checkpoint are shared by them, not paid by every one.
inline constexpr std::uint64_t kCheckpointJournalSize = 4U << 20;
// What an emptying leaves of the journal's length at most.
inline constexpr std::uint64_t kJournalKeptSize = 2 * kCheckpointJournalSize;

// What a look at the journal found.
struct JournalState {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t base = 0;
    // The last entry known to be in place, and the journal offset after it; while the
    // machine has not been restarted since, nothing before that needs writing again.
    std::uint64_t appliedSequence = 0;
    std::uint64_t appliedEnd = kJournalHeaderSize;
    bool appliedKnown = false;
    // A new set's making began and may not have ended.
    bool making = false;
    // The file is there but its making was cut short before its header was written: it can
    // hold no entry.
    bool blank = false;
    // The district file whose entries these are, as the header names it (see JournalBase).
    std::string owner;
    // A whole entry continuing the sequence follows what is known to be in place.
    bool entryFollows = false;

    // Whether entries may not yet be in place in the record files.
    bool NeedsRecovery() const { return exists && !blank && entryFollows; }
    // Where the next entry goes, once nothing needs recovery: after the last one in place.
    // The bytes beyond are left from before an emptying and never continue the sequence.
    std::uint64_t AppendAt() const { return appliedKnown ? appliedEnd : kJournalHeaderSize; }
    // Whether entries were committed since the journal was last emptied.
    bool HoldsEntries() const { return NeedsRecovery() || (exists && !blank && AppendAt() > kJournalHeaderSize); }
    // The sequence number of the last command known to have changed the database.
    std::uint64_t Sequence() const { return appliedKnown ? appliedSequence : base; }
};

// The journal file of one database, opened for the database of `districtPath`: its emptying
// and its start name that district file as the owner. Every call but Look expects the
// database's exclusive lock held; Look needs the shared one at least.
class JournalFile {
public:
    JournalFile(FileSystem& system, const std::string& districtPath);
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& DistrictPath() const { return districtPath_; }
    // Whether the header names another district file than this database's as the owner of the
    // entries: then they are not this database's to write, and none of its own may follow
    // them until the journal is emptied in its name.
    bool OwnedByAnother(const JournalState& state) const { return state.exists && !state.blank && state.owner != owner_; }

    // Reads the header and the size. A missing journal is an empty one; a damaged header or
    // something that is not a regular file raises JournalError.
    JournalState Look();
    // The whole entries after what is known to be in place (all of them when the machine was
    // restarted since, or nothing tells). Bytes after the last whole entry that do not make one
    // are a commit cut short, never reported done: they are left out.
    std::vector<JournalEntry> EntriesToRecover(const JournalState& state);

    // Makes the journal when `state` found it missing or blank: the header, flushed, and its
    // folder's entry.
    void EnsureExists(const JournalState& state);
    // Appends one entry and flushes the journal: the command has now happened.
    void Append(const JournalEntry& entry, std::uint64_t at);
    // Notes that every entry up to `sequence`, ending at `end`, is in place. Not flushed:
    // after a restart the boot id no longer matches and recovery writes them all again.
    void MarkApplied(std::uint64_t sequence, std::uint64_t end);
    // Empties the journal, continuing from `sequence`, and flushes it. The record files must be
    // on the disk before. The file keeps its length up to kJournalKeptSize: the next commits
    // overwrite blocks it already has, so that their flush writes no change of its size.
    void Empty(std::uint64_t sequence);
    // A new empty journal in place of whatever had the name, flushed with its folder's entry,
    // marked while the set's files are being made or not.
    void Start(bool making);

private:
    std::unique_ptr<FileHandle> OpenExisting(OpenMode mode);
    // The journal open for writing, opened at the first write and kept for the command's
    // others; null when it is missing.
    FileHandle* Writable();
    std::string Damaged(const std::string& what) const;

    FileSystem& system_;
    std::string districtPath_;
    std::string path_;
    std::string owner_;
    std::unique_ptr<FileHandle> writable_;
};

// The journal's name for a database's district file.
std::string JournalPathOf(const std::string& districtPath);
