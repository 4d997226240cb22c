#include "store/record_file.h"

#include "store/io_error.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long writesBeforeFault = -1;

bool DirectoryOfPathExists(const std::string& path)
{
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos) {
        return true;
    }
    const std::string dir = cut == 0 ? std::string("/") : path.substr(0, cut);
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int OpenErrorCode(int error, const std::string& path)
{
    switch (error) {
    case ENOENT: return DirectoryOfPathExists(path) ? IoError::FileNotFound : IoError::InvalidFilename;
    case ENOTDIR:
    case ENAMETOOLONG: return IoError::InvalidFilename;
    case EMFILE:
    case ENFILE: return IoError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return IoError::AccessDenied;
    default: return -1;
    }
}

} // namespace

RecordFile::~RecordFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RecordFile::Name(const std::string& path)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    path_ = path;
    named_ = true;
}

void RecordFile::FailWritesAfter(long writes) { writesBeforeFault = writes; }

void RecordFile::OpenWith(int flags, int recordSize)
{
    if (!named_) {
        throw IoError(IoError::FileNotAssigned);
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const int fd = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        const int code = OpenErrorCode(error, path_);
        throw code < 0 ? IoError::FromSystem(error) : IoError(code, error);
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw IoError(IoError::AccessDenied, EISDIR);
    }
    fd_ = fd;
    recordSize_ = recordSize;
    position_ = 0;
}

void RecordFile::Open(int recordSize) { OpenWith(O_RDWR, recordSize); }

void RecordFile::Create(int recordSize) { OpenWith(O_RDWR | O_CREAT | O_TRUNC, recordSize); }

void RecordFile::RequireOpen() const
{
    if (fd_ < 0) {
        throw IoError(IoError::FileNotOpen);
    }
}

void RecordFile::Seek(Slot slot)
{
    RequireOpen();
    if (slot < 0) {
        throw IoError(IoError::InvalidSeek);
    }
    position_ = slot;
}

void RecordFile::Read(std::span<std::uint8_t> record)
{
    RequireOpen();
    const auto size = static_cast<size_t>(recordSize_);
    if (record.size() != size) {
        throw IoError(IoError::ReadBeyondEnd);
    }
    const off_t offset = static_cast<off_t>(position_) * recordSize_;
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, record.data() + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError::FromSystem(errno);
        }
        if (got == 0) {
            throw IoError(IoError::ReadBeyondEnd);
        }
        done += static_cast<size_t>(got);
    }
    ++position_;
}

void RecordFile::Write(std::span<const std::uint8_t> record)
{
    if (fd_ < 0) {
        throw IoError(IoError::AccessDenied);
    }
    if (writesBeforeFault == 0) {
        throw IoError(IoError::DiskFull);
    }
    const auto size = static_cast<size_t>(recordSize_);
    if (record.size() != size) {
        throw IoError(IoError::DiskFull);
    }
    const off_t offset = static_cast<off_t>(position_) * recordSize_;
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd_, record.data() + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            if (error == ENOSPC || error == EFBIG || error == EDQUOT) {
                throw IoError(IoError::DiskFull, error);
            }
            throw IoError::FromSystem(error);
        }
        if (put == 0) {
            throw IoError(IoError::DiskFull);
        }
        done += static_cast<size_t>(put);
    }
    if (writesBeforeFault > 0) {
        --writesBeforeFault;
    }
    ++position_;
}

Slot RecordFile::Count() const
{
    RequireOpen();
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw IoError::FromSystem(errno);
    }
    const auto records = static_cast<long long>(info.st_size) / recordSize_;
    return records > INT32_MAX ? INT32_MAX : static_cast<Slot>(records);
}

void RecordFile::Close()
{
    RequireOpen();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw IoError::FromSystem(errno);
    }
}
