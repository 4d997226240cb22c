#pragma once

#include "store/file_system.h"

#include <cstdint>
#include <span>

// Writes every byte at `offset`, repeating short transfers; a transfer of nothing is a full
// disk (IoError DiskFull). A system failure passes as std::system_error.
void WriteWhole(FileHandle& handle, std::uint64_t offset, std::span<const std::uint8_t> bytes);
