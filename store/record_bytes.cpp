/*
 * Reads and writes two kinds of field inside a record's bytes: a link of four bytes, lowest first,
 * and a text after a length byte. Offsets are not checked, so the record must cover the whole
 * field.
 */
#include "store/record_bytes.h"

#include <algorithm>
#include <cstring>

namespace record_bytes {

Slot ReadLink(std::span<const std::uint8_t> record, int offset)
{
    const auto at = static_cast<size_t>(offset);
    const std::uint32_t raw = static_cast<std::uint32_t>(record[at]) | static_cast<std::uint32_t>(record[at + 1]) << 8 |
                              static_cast<std::uint32_t>(record[at + 2]) << 16 |
                              static_cast<std::uint32_t>(record[at + 3]) << 24;
    return static_cast<Slot>(raw);
}

void WriteLink(std::span<std::uint8_t> record, int offset, Slot value)
{
    const auto raw = static_cast<std::uint32_t>(value);
    const auto at = static_cast<size_t>(offset);
    // 0x01020304 is stored as 04 03 02 01.
    for (size_t i = 0; i < 4; ++i) {
        record[at + i] = static_cast<std::uint8_t>(raw >> (8 * i));
    }
}

std::string ReadCounted(std::span<const std::uint8_t> record, int offset, int capacity)
{
    const auto at = static_cast<size_t>(offset);
    // A length byte of 200 in a field of capacity 25 gives 25 characters, not bytes past the
    // field.
    const size_t length = std::min<size_t>(record[at], static_cast<size_t>(capacity));
    return std::string(reinterpret_cast<const char*>(record.data() + at + 1), length);
}

void WriteCounted(std::span<std::uint8_t> record, int offset, int capacity, std::string_view text)
{
    const auto at = static_cast<size_t>(offset);
    const size_t length = std::min(text.size(), static_cast<size_t>(capacity));
    // The whole field is cleared first, so a shorter text leaves nothing of a longer one behind.
    std::memset(record.data() + at, 0, static_cast<size_t>(capacity) + 1);
    record[at] = static_cast<std::uint8_t>(length);
    std::memcpy(record.data() + at + 1, text.data(), length);
}

} // namespace record_bytes
