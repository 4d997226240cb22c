#pragma once

#include "store/slot.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Field codecs of the record layouts: little-endian 32-bit links and counted strings
// (a length byte, then `capacity` bytes of which the first `length` are the text).
namespace record_bytes {

Slot ReadLink(std::span<const std::uint8_t> record, int offset);
void WriteLink(std::span<std::uint8_t> record, int offset, Slot value);

// A length byte above the capacity reads as the capacity: nothing is read past the field.
std::string ReadCounted(std::span<const std::uint8_t> record, int offset, int capacity);
// Stores the text cut to the capacity; the unused bytes of the field become zeros.
void WriteCounted(std::span<std::uint8_t> record, int offset, int capacity, std::string_view text);

} // namespace record_bytes
