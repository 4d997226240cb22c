#include "tools/block_writer.h"

#include "tools/tool_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferBytes = size_t{4} << 20;

} // namespace

BlockWriter::BlockWriter(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) {
        throw FileFailure("open", path_, errno);
    }
    buffer_.reserve(kBufferBytes);
}

BlockWriter::~BlockWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void BlockWriter::Append(std::span<const std::uint8_t> bytes)
{
    if (buffer_.size() + bytes.size() > kBufferBytes) {
        Flush();
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void BlockWriter::Flush()
{
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            throw FileFailure("write", path_, put == 0 ? ENOSPC : errno);
        }
        done += static_cast<size_t>(put);
    }
    buffer_.clear();
}

void BlockWriter::Finish()
{
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw FileFailure("write", path_, errno);
    }
}
