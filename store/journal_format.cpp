/*
 * Turns the journal's header sectors and entries into bytes and back, and holds the change records
 * those entries are made of. Encoding writes through an unchecked Writer into a buffer sized
 * beforehand, then puts a CRC over everything before it in the last four bytes. Decoding checks
 * that CRC first and then takes fields one by one through a Reader that stops at the end, so a
 * torn or foreign block gives nothing instead of a half-filled result. Encoders and decoders must
 * keep the same field order, and EncodedSize must agree with Encode byte for byte.
 */
#include "store/journal_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <zlib.h>

namespace {

constexpr char kBaseMagic[8] = {'H', 'R', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kEntryMagic = 0x52544E45; // "ENTR"
// Magic, length, sequence and file count make 20 bytes; with the checksum, the smallest entry, one
// with no files, takes 24.
constexpr std::size_t kEntryHead = 4 + 4 + 8 + 4;
constexpr std::size_t kFileHead = 4 + 4 + 8 + 8;
constexpr std::size_t kRangeHead = 8 + 4 + 4;
constexpr std::size_t kCrcSize = 4;

// Each piece continues from the CRC of the pieces before it, so the result is the same as for one
// pass over the whole span.
std::uint32_t Crc(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed it in pieces that fit.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1U << 30);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(piece));
        bytes = bytes.subspan(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

// Holds only a moving pointer and checks no bounds: the caller must provide room for everything it
// puts.
class Writer {
public:
    explicit Writer(std::uint8_t* at) : at_(at) {}
    template <class Number>
    void Put(Number value)
    {
        // Shifting sends the lowest byte first whatever the machine's own order: 0x52544E45 goes
        // out as 45 4E 54 52, the letters ENTR.
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            *at_++ = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
        }
    }
    void PutBytes(std::span<const std::uint8_t> bytes)
    {
        std::memcpy(at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    std::uint8_t* At() const { return at_; }

private:
    std::uint8_t* at_;
};

// Reads numbers and byte runs from a span, refusing to go past its end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <class Number>
    bool Get(Number& value)
    {
        // used_ never passes the size, so this subtraction cannot wrap, whereas adding a length
        // read from the data to used_ might.
        if (bytes_.size() - used_ < sizeof(Number)) {
            return false;
        }
        std::uint64_t got = 0;
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            got |= static_cast<std::uint64_t>(bytes_[used_ + i]) << (8 * i);
        }
        used_ += sizeof(Number);
        value = static_cast<Number>(got);
        return true;
    }
    // Hands out a view into the source bytes, not a copy, so it is valid only as long as they are.
    // A refused read leaves the position where it was.
    bool Get(std::span<const std::uint8_t>& out, std::size_t length)
    {
        if (bytes_.size() - used_ < length) {
            return false;
        }
        out = bytes_.subspan(used_, length);
        used_ += length;
        return true;
    }
    std::size_t Used() const { return used_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

// Must come after the last field is written, since the CRC covers all the bytes before its own
// four.
template <std::size_t N>
void SealSector(std::array<std::uint8_t, N>& sector)
{
    Writer(sector.data() + N - kCrcSize).Put(Crc(std::span(sector).first(N - kCrcSize)));
}

bool SectorSealed(std::span<const std::uint8_t> sector)
{
    // The exact size is settled first, so the fixed offsets below lie inside the span and the read
    // of the stored CRC cannot fail.
    if (sector.size() != kJournalSectorSize) {
        return false;
    }
    std::uint32_t stored = 0;
    Reader(sector.subspan(kJournalSectorSize - kCrcSize)).Get(stored);
    return stored == Crc(sector.first(kJournalSectorSize - kCrcSize));
}

} // namespace

void FileChange::AddRange(std::uint64_t offset, std::span<const std::uint8_t> before,
                          std::span<const std::uint8_t> after)
{
    // The range must be recorded before the bytes are added, while bytes.size() is still its
    // start. With 10 bytes held and a range of 3, at is 10, the old bytes take 10 to 12 and the
    // new ones 13 to 15.
    ranges.push_back({offset, static_cast<std::uint32_t>(after.size()), bytes.size()});
    bytes.insert(bytes.end(), before.begin(), before.end());
    bytes.insert(bytes.end(), after.begin(), after.end());
}

void FileChange::Append(const FileChange& tail)
{
    const std::size_t at = bytes.size();
    for (const JournalRange& range : tail.ranges) {
        // The tail's positions count from its own first byte, so they shift by what is already
        // here: with 16 bytes held, a tail range at 6 moves to 22. The file sizes are left as they
        // were.
        ranges.push_back({range.offset, range.length, at + range.at});
    }
    bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
}

std::span<const std::uint8_t> FileChange::Before(const JournalRange& range) const
{
    return std::span(bytes).subspan(range.at, range.length);
}

std::span<const std::uint8_t> FileChange::After(const JournalRange& range) const
{
    return std::span(bytes).subspan(range.at + range.length, range.length);
}

std::size_t JournalEntry::EncodedSize() const
{
    // One file with one range of 10 bytes gives 24 + 24 + 16 + 2 * 10 = 84.
    std::size_t size = kEntryHead + kCrcSize;
    for (const FileChange& file : files) {
        size += kFileHead;
        for (const JournalRange& range : file.ranges) {
            size += kRangeHead + 2 * std::size_t{range.length};
        }
    }
    return size;
}

std::vector<std::uint8_t> JournalEntry::Encode() const
{
    std::vector<std::uint8_t> bytes(EncodedSize());
    Writer out(bytes.data());
    out.Put(kEntryMagic);
    // The length counts the checksum too, which lets DecodeEntry find the checksum in the last
    // four bytes of that length.
    out.Put(static_cast<std::uint32_t>(bytes.size()));
    out.Put(sequence);
    out.Put(static_cast<std::uint32_t>(files.size()));
    for (const FileChange& file : files) {
        out.Put(file.file);
        out.Put(static_cast<std::uint32_t>(file.ranges.size()));
        out.Put(file.sizeBefore);
        out.Put(file.sizeAfter);
        for (const JournalRange& range : file.ranges) {
            out.Put(range.offset);
            out.Put(range.length);
            out.Put(std::uint32_t{0});
            out.PutBytes(file.Before(range));
            out.PutBytes(file.After(range));
        }
    }
    out.Put(Crc(std::span(bytes).first(bytes.size() - kCrcSize)));
    return bytes;
}

// The sequence number is carried over unchanged. The bytes are copied, so the result does not
// depend on this entry afterwards.
JournalEntry JournalEntry::Reversed() const
{
    JournalEntry back{sequence, {}};
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        FileChange undone{file->file, file->sizeAfter, file->sizeBefore, {}, {}};
        undone.ranges.reserve(file->ranges.size());
        undone.bytes.reserve(file->bytes.size());
        for (const JournalRange& range : file->ranges) {
            undone.AddRange(range.offset, file->After(range), file->Before(range));
        }
        back.files.push_back(std::move(undone));
    }
    return back;
}

std::array<std::uint8_t, kJournalSectorSize> EncodeBase(const JournalBase& base)
{
    // Starting from zeros matters: an owner that is not written leaves its length field 0, which
    // DecodeBase reads as no owner.
    std::array<std::uint8_t, kJournalSectorSize> sector{};
    Writer out(sector.data());
    out.PutBytes(std::span(reinterpret_cast<const std::uint8_t*>(kBaseMagic), sizeof kBaseMagic));
    out.Put(kVersion);
    out.Put(std::uint32_t{base.making ? 1U : 0U});
    out.Put(base.sequence);
    // A name that does not fit is left out: the entries are then the opener's, as before owners
    // were kept. No file system gives a file a name this long.
    if (base.owner.size() <= kJournalOwnerCapacity) {
        out.Put(static_cast<std::uint32_t>(base.owner.size()));
        out.PutBytes(std::span(reinterpret_cast<const std::uint8_t*>(base.owner.data()), base.owner.size()));
    }
    SealSector(sector);
    return sector;
}

std::array<std::uint8_t, kJournalSectorSize> EncodeApplied(const JournalApplied& applied)
{
    std::array<std::uint8_t, kJournalSectorSize> sector{};
    Writer out(sector.data());
    out.Put(applied.sequence);
    out.Put(applied.end);
    out.PutBytes(std::span(reinterpret_cast<const std::uint8_t*>(applied.bootId.data()), applied.bootId.size()));
    SealSector(sector);
    return sector;
}

std::optional<JournalBase> DecodeBase(std::span<const std::uint8_t> sector)
{
    // The seal is checked first, so a span too short for the magic is refused before memcmp reads
    // it.
    if (!SectorSealed(sector) || std::memcmp(sector.data(), kBaseMagic, sizeof kBaseMagic) != 0) {
        return std::nullopt;
    }
    Reader in(sector.subspan(sizeof kBaseMagic));
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
    JournalBase base;
    std::uint32_t ownerLength = 0;
    std::span<const std::uint8_t> owner;
    // The fields are read in the order EncodeBase puts them, and the first failure ends the chain.
    // The limit on ownerLength is tested before the name is taken: at most 28 + 400 bytes are
    // used, well short of the checksum at 508.
    if (!in.Get(version) || version != kVersion || !in.Get(flags) || flags > 1 || !in.Get(base.sequence) ||
        !in.Get(ownerLength) || ownerLength > kJournalOwnerCapacity || !in.Get(owner, ownerLength)) {
        return std::nullopt;
    }
    base.making = flags == 1;
    base.owner.assign(owner.begin(), owner.end());
    // Only a file's own name is an owner: nothing that reaches out of the journal's folder.
    if (base.owner.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
        return std::nullopt;
    }
    return base;
}

std::optional<JournalApplied> DecodeApplied(std::span<const std::uint8_t> sector)
{
    // This sector carries no magic of its own; the checksum is the only test of its content.
    if (!SectorSealed(sector)) {
        return std::nullopt;
    }
    Reader in(sector);
    JournalApplied applied;
    if (!in.Get(applied.sequence) || !in.Get(applied.end)) {
        return std::nullopt;
    }
    std::memcpy(applied.bootId.data(), sector.data() + in.Used(), applied.bootId.size());
    return applied;
}

// No checksum is tested here, so the length and sequence are only what the bytes claim until
// DecodeEntry accepts the whole entry.
std::optional<EntryHead> DecodeEntryHead(std::span<const std::uint8_t, kJournalEntryHead> head)
{
    Reader in(head);
    std::uint32_t magic = 0;
    EntryHead decoded;
    if (!in.Get(magic) || magic != kEntryMagic || !in.Get(decoded.length) || !in.Get(decoded.sequence)) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<JournalEntry> DecodeEntry(std::span<const std::uint8_t> bytes, std::uint64_t sequence,
                                        std::size_t& length)
{
    Reader head(bytes);
    std::uint32_t magic = 0;
    std::uint32_t size = 0;
    // A size of at least 24 keeps the subtractions below from wrapping, and one within the span
    // keeps the checksum read inside it.
    if (!head.Get(magic) || magic != kEntryMagic || !head.Get(size) || size < kEntryHead + kCrcSize ||
        size > bytes.size()) {
        return std::nullopt;
    }
    const auto whole = bytes.first(size);
    std::uint32_t stored = 0;
    Reader(whole.subspan(size - kCrcSize)).Get(stored);
    if (stored != Crc(whole.first(size - kCrcSize))) {
        return std::nullopt;
    }
    // Drops the magic and length already read, and the checksum, so that no range can take the
    // checksum for its data. An 84-byte entry leaves 72 bytes.
    Reader in(whole.first(size - kCrcSize).subspan(8));
    JournalEntry entry;
    std::uint32_t fileCount = 0;
    // An entry left from before an emptying can be whole with a matching checksum; its sequence
    // number is what tells it apart.
    if (!in.Get(entry.sequence) || entry.sequence != sequence || !in.Get(fileCount) ||
        fileCount > kJournalFileSlots) {
        return std::nullopt;
    }
    for (std::uint32_t f = 0; f < fileCount; ++f) {
        FileChange file;
        std::uint32_t rangeCount = 0;
        if (!in.Get(file.file) || file.file >= kJournalFileSlots || !in.Get(rangeCount) || !in.Get(file.sizeBefore) ||
            !in.Get(file.sizeAfter)) {
            return std::nullopt;
        }
        // The count needs no limit: each range takes at least 16 bytes, so an excessive one runs
        // out of data and is refused.
        for (std::uint32_t r = 0; r < rangeCount; ++r) {
            std::uint64_t offset = 0;
            std::uint32_t rangeLength = 0;
            std::uint32_t unused = 0;
            std::span<const std::uint8_t> before;
            std::span<const std::uint8_t> after;
            if (!in.Get(offset) || !in.Get(rangeLength) || !in.Get(unused) || !in.Get(before, rangeLength) ||
                !in.Get(after, rangeLength)) {
                return std::nullopt;
            }
            file.AddRange(offset, before, after);
        }
        entry.files.push_back(std::move(file));
    }
    // Every byte must be accounted for: in the 84-byte example exactly 72 must be used, or the
    // counts and the length disagree. The caller's length is set only after this.
    if (in.Used() != size - kCrcSize - 8) {
        return std::nullopt;
    }
    length = size;
    return entry;
}

std::array<char, kBootIdSize> BootIdField(const std::string& bootId)
{
    std::array<char, kBootIdSize> field{};
    // An id of 36 characters is followed by 4 zeros, and one of 50 keeps its first 40, so ids that
    // differ only beyond that give equal fields.
    std::memcpy(field.data(), bootId.data(), std::min(bootId.size(), field.size()));
    return field;
}
