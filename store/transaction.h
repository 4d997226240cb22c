#pragma once

#include "store/file_set.h"
#include "store/journal_format.h"
#include "store/pending_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One command's writes to the four files, kept in memory while it runs: the files' reads see
// them, the files themselves are not touched. Destroyed without being written, it leaves the
// files as they were.
class Transaction {
public:
    explicit Transaction(FileSet& files);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Empty() const;
    // The journal entry of what the command changed: for each record written, the bytes that
    // differ from the file's, before and after, and each file's size before and after.
    JournalEntry Describe(std::uint64_t sequence);
    // Writes the kept records in place (no flush), neighbours in one write each, through the
    // files Describe opened.
    void WriteInPlace();

private:
    FileSet& files_;
    std::array<PendingRecords, 4> pending_;
    // Per level, what Describe opened and found written, for WriteInPlace.
    std::array<std::unique_ptr<FileHandle>, 4> handles_;
    std::array<std::vector<Slot>, 4> slots_;
};

// Writes an entry's after-bytes and sizes into the set's files, in order (no flush): how
// recovery completes a committed command, and how a reversed entry takes one back.
void ApplyEntry(FileSet& files, const JournalEntry& entry);
