#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The bytes of the database's journal: a header of two 512-byte sectors, then entries, each
// one committed command. Every number is little-endian.
//
// Sector 0, written only when the journal is emptied (and flushed with it):
//   "HRJOURNL", u32 version, u32 flags (1: the set is being made), u64 base sequence,
//   u32 length and the bytes of the owner's name, zeros, u32 crc32 of bytes 0..507.
//   The owner is the district file whose program emptied the journal: district files whose
//   names share a stem share their siblings and this journal, and every entry after the header
//   changed the owner's district file. A length of 0 names none (journals written before owners
//   were kept): the entries are the opener's.
// Sector 1, written after each command's writes are in place, never flushed:
//   u64 applied sequence, u64 applied end (the journal offset after the last entry in place),
//   40 bytes of the machine's boot id, zeros, u32 crc32 of bytes 512..1019.
// An entry:
//   u32 "ENTR" magic, u32 its whole length, u64 sequence, u32 count of files,
//   per file: u32 level index, u32 count of ranges, u64 size before, u64 size after,
//             per range: u64 offset, u32 length, u32 0, the bytes before, the bytes after;
//   u32 crc32 of every byte of the entry before it.
// Sectors are written whole, so a torn write leaves either the old or the new sector.

inline constexpr std::size_t kJournalSectorSize = 512;
inline constexpr std::size_t kJournalHeaderSize = 2 * kJournalSectorSize;
inline constexpr std::size_t kJournalFileSlots = 4;
inline constexpr std::size_t kBootIdSize = 40;
inline constexpr std::size_t kJournalOwnerCapacity = 400;

// The part of one file that one command changed. Its bytes lie in its FileChange, so that a
// change of thousands of ranges is a few allocations to make and to free, not two per range.
struct JournalRange {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::size_t at = 0; // where its bytes before start in the change's bytes; its bytes after follow

    friend bool operator==(const JournalRange&, const JournalRange&) = default;
};

struct FileChange {
    std::uint32_t file = 0; // the level's index: 0 districts .. 3 houses
    std::uint64_t sizeBefore = 0;
    std::uint64_t sizeAfter = 0;
    std::vector<JournalRange> ranges;
    std::vector<std::uint8_t> bytes; // each range's bytes before, then its bytes after

    // `before` is as long as `after`, zeros past the old end of the file; neither may lie in
    // this change's own bytes, which the call may move.
    void AddRange(std::uint64_t offset, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);
    // Adds the ranges of `tail`, a change of the same file whose ranges all lie past these.
    void Append(const FileChange& tail);
    std::span<const std::uint8_t> Before(const JournalRange& range) const;
    std::span<const std::uint8_t> After(const JournalRange& range) const;

    friend bool operator==(const FileChange&, const FileChange&) = default;
};

// One committed command.
struct JournalEntry {
    std::uint64_t sequence = 0;
    std::vector<FileChange> files;

    std::size_t EncodedSize() const;
    std::vector<std::uint8_t> Encode() const;
    // The entry that takes this one back: the bytes before and after swapped, the sizes too,
    // and the files in reverse order (the ranges of one file never overlap: they keep theirs).
    JournalEntry Reversed() const;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

struct JournalBase {
    std::uint64_t sequence = 0;
    // Written before a new set's files are made and cleared once they are all in place: while
    // it stands, files of the set without the district file are what an interrupted making left.
    bool making = false;
    // The name (no folder) of the district file the entries belong to; empty when not known.
    std::string owner;
};

struct JournalApplied {
    std::uint64_t sequence = 0;
    std::uint64_t end = kJournalHeaderSize;
    std::array<char, kBootIdSize> bootId{};
};

std::array<std::uint8_t, kJournalSectorSize> EncodeBase(const JournalBase& base);
std::array<std::uint8_t, kJournalSectorSize> EncodeApplied(const JournalApplied& applied);
// Nothing when the sector is not a sound one of its kind.
std::optional<JournalBase> DecodeBase(std::span<const std::uint8_t> sector);
std::optional<JournalApplied> DecodeApplied(std::span<const std::uint8_t> sector);

// The start of an entry: enough to tell its length and sequence number.
inline constexpr std::size_t kJournalEntryHead = 16;
struct EntryHead {
    std::uint32_t length = 0;
    std::uint64_t sequence = 0;
};
// Nothing when `head` does not begin with an entry's mark.
std::optional<EntryHead> DecodeEntryHead(std::span<const std::uint8_t, kJournalEntryHead> head);

// The entry at the start of `bytes` when it is whole, its checksum holds and it carries
// `sequence`; nothing otherwise. `length` takes its encoded length.
std::optional<JournalEntry> DecodeEntry(std::span<const std::uint8_t> bytes, std::uint64_t sequence,
                                        std::size_t& length);

// The boot id as the header keeps it: the text cut or padded with zeros.
std::array<char, kBootIdSize> BootIdField(const std::string& bootId);
