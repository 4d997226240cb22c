/*
 * Turns single transfers, which may move fewer bytes than asked, into whole ones by looping on the
 * running count, and builds the durable and gathered writes on the same loop.
 */
#include "store/whole_transfer.h"

#include "store/io_error.h"

#include <algorithm>
#include <cerrno>

void WriteWhole(FileHandle& handle, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    // An empty span skips the loop, so it is not taken for a full disk.
    while (done < bytes.size()) {
        const std::size_t put = handle.WriteAt(offset + done, bytes.subspan(done));
        if (put == 0) {
            throw IoError(IoError::DiskFull, ENOSPC);
        }
        done += put;
    }
}

std::size_t ReadUpTo(FileHandle& handle, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t part = handle.ReadAt(offset + got, bytes.subspan(got));
        if (part == 0) {
            break;
        }
        got += part;
    }
    return got;
}

void ReadOrZeros(FileHandle& handle, std::uint64_t offset, std::span<std::uint8_t> bytes)
{
    const std::size_t got = ReadUpTo(handle, offset, bytes);
    // Asked for 10 bytes with 4 left in the file, this clears bytes 4 to 9.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), std::uint8_t{0});
}

void FileHandle::WriteDurably(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    WriteWhole(*this, offset, bytes);
    // Comes last so that the flush covers the whole range.
    Sync();
}

void FileHandle::WriteGathered(std::uint64_t offset, std::span<const std::span<const std::uint8_t>> pieces)
{
    for (const auto piece : pieces) {
        WriteWhole(*this, offset, piece);
        offset += piece.size();
    }
}
