#include "store/whole_transfer.h"

#include "store/io_error.h"

#include <cerrno>

void WriteWhole(FileHandle& handle, std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t put = handle.WriteAt(offset + done, bytes.subspan(done));
        if (put == 0) {
            throw IoError(IoError::DiskFull, ENOSPC);
        }
        done += put;
    }
}

void FileHandle::WriteDurably(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    WriteWhole(*this, offset, bytes);
    Sync();
}

void FileHandle::WriteGathered(std::uint64_t offset, std::span<const std::span<const std::uint8_t>> pieces)
{
    for (const auto piece : pieces) {
        WriteWhole(*this, offset, piece);
        offset += piece.size();
    }
}
