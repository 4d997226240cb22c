/*
 * Collects stream output in memory and writes it to a file handle at a running offset. A full
 * buffer and a flush both go through Drain, which writes nothing more after the first error.
 * Finish must end the output: without it, bytes still in the buffer are not written and the file
 * is not synced.
 */
#include "tools/file_output.h"

#include <cerrno>
#include <system_error>

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

} // namespace

FileOutput::FileOutput(std::unique_ptr<FileHandle> file)
    : file_(std::move(file)), buffer_(kBufferBytes), stream_(this)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool FileOutput::Drain()
{
    if (error_ != 0) {
        return false;
    }
    const auto pending = std::span(reinterpret_cast<const std::uint8_t*>(pbase()), static_cast<std::size_t>(pptr() - pbase()));
    try {
        for (std::size_t done = 0; done < pending.size();) {
            const std::size_t put = file_->WriteAt(offset_, pending.subspan(done));
            // A write that takes nothing is treated as a full disk; otherwise this loop would
            // never end.
            if (put == 0) {
                throw std::system_error(ENOSPC, std::generic_category());
            }
            done += put;
            offset_ += put;
        }
    } catch (const std::system_error& error) {
        error_ = error.code().value();
        return false;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

FileOutput::int_type FileOutput::overflow(int_type byte)
{
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int FileOutput::sync() { return Drain() ? 0 : -1; }

void FileOutput::Finish()
{
    Drain();
    if (error_ != 0) {
        throw std::system_error(error_, std::generic_category());
    }
    file_->Sync();
    // Moved to a local first, so the handle is destroyed on leaving even if Close throws.
    const std::unique_ptr<FileHandle> file = std::move(file_);
    file->Close();
}
