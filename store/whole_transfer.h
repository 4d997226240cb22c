#pragma once

#include "store/file_system.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Writes every byte at `offset`, repeating short transfers; a transfer of nothing is a full
// disk (IoError DiskFull). A system failure passes as std::system_error.
void WriteWhole(FileHandle& handle, std::uint64_t offset, std::span<const std::uint8_t> bytes);
// Reads from `offset` until `bytes` is full or the file ends, repeating short transfers; how
// many bytes that was. A system failure passes as std::system_error.
std::size_t ReadUpTo(FileHandle& handle, std::uint64_t offset, std::span<std::uint8_t> bytes);
// Reads `bytes` from `offset`, zeros where the file ends before them.
void ReadOrZeros(FileHandle& handle, std::uint64_t offset, std::span<std::uint8_t> bytes);
