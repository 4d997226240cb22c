/*
 * Gathers appended bytes in memory and writes them behind the file's end in large pieces. Flush
 * moves end_ on with each write; Finish must be the last call, as it writes the rest, syncs and
 * gives up the handle.
 */
#include "tools/block_writer.h"

#include "tools/tool_error.h"

#include <cerrno>
#include <system_error>

namespace {

constexpr size_t kBufferBytes = size_t{4} << 20;

int ErrorOf(const std::system_error& error) { return error.code().value(); }

} // namespace

BlockWriter::BlockWriter(FileSystem& system, const std::string& path) : path_(path)
{
    try {
        file_ = system.Open(path, OpenMode::ReadWrite);
        end_ = file_->Size();
    } catch (const std::system_error& error) {
        throw FileFailure("open", path_, ErrorOf(error));
    }
    buffer_.reserve(kBufferBytes);
}

void BlockWriter::Append(std::span<const std::uint8_t> bytes)
{
    // A span larger than the buffer is still taken whole: the vector grows past its reserve.
    if (buffer_.size() + bytes.size() > kBufferBytes) {
        Flush();
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void BlockWriter::Flush()
{
    size_t done = 0;
    while (done < buffer_.size()) {
        size_t put = 0;
        try {
            put = file_->WriteAt(end_, std::span(buffer_).subspan(done));
        } catch (const std::system_error& error) {
            throw FileFailure("write", path_, ErrorOf(error));
        }
        // Without progress the loop would never end, so a write of zero bytes counts as a full
        // disk.
        if (put == 0) {
            throw FileFailure("write", path_, ENOSPC);
        }
        done += put;
        end_ += put;
    }
    buffer_.clear();
}

void BlockWriter::Finish()
{
    Flush();
    try {
        file_->Sync();
        const std::unique_ptr<FileHandle> file = std::move(file_);
        file->Close();
    } catch (const std::system_error& error) {
        throw FileFailure("write", path_, ErrorOf(error));
    }
}
