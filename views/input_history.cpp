#include "views/input_history.h"

#include "store/io_error.h"
#include "platform/platform_error.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The whole file, or nothing when it does not exist; `error` gets errno on any other failure.
bool ReadWhole(const std::string& fileName, std::string& content, int& error)
{
    content.clear();
    Descriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        error = errno;
        return error == ENOENT;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        if (got == 0) {
            return true;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
}

bool HoldsLine(const std::string& content, const std::string& text)
{
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos) {
            end = content.size();
        } else if (end > start && content[end - 1] == '\r') {
            --end;
        }
        if (content.compare(start, end - start, text) == 0) {
            return true;
        }
        start = next;
    }
    return false;
}

IoError HistoryFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return IoError(IoError::AccessDenied);
    case ENOSPC:
    case EDQUOT: return IoError(IoError::DiskFull);
    case ENOTDIR: return IoError(IoError::InvalidFilename);
    default: return IoError::FromSystem(error);
    }
}

} // namespace

std::vector<std::string> LoadHistory(const std::string& fileName)
{
    std::string content;
    int error = 0;
    if (!ReadWhole(fileName, content, error)) {
        const QString fullPath = QFileInfo(QString::fromLocal8Bit(fileName)).absoluteFilePath();
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(fullPath, QString::fromLocal8Bit(std::strerror(error)))
                                .toStdString());
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

void RememberInput(const std::string& fileName, const std::string& text)
{
    std::string content;
    int error = 0;
    if (!ReadWhole(fileName, content, error)) {
        throw HistoryFailure(error);
    }
    if (HoldsLine(content, text)) {
        return;
    }
    Descriptor file(::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        throw HistoryFailure(errno);
    }
    // A value written in part (a full disk) is cut off again, so the earlier lines stay as
    // they were and no broken line is left behind.
    const off_t sizeBefore = ::lseek(file.get(), 0, SEEK_END);
    const std::string line = text + "\r\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t put = ::write(file.get(), line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            const int failure = put < 0 ? errno : ENOSPC;
            if (sizeBefore >= 0) {
                [[maybe_unused]] const int cut = ::ftruncate(file.get(), sizeBefore);
            }
            throw HistoryFailure(failure);
        }
        done += static_cast<size_t>(put);
    }
}
