#include "views/input_history.h"

#include "store/io_error.h"
#include "platform/platform_error.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

std::string CannotOpen(const std::string& fileName, const QString& reason)
{
    const QString fullPath = QFileInfo(QString::fromLocal8Bit(fileName)).absoluteFilePath();
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, reason).toStdString();
}

// A file that must not be read at all: not a regular file, or too large for a history file.
PlatformError Refused(const std::string& fileName, const char* reason)
{
    return PlatformError(CannotOpen(fileName, QString::fromLatin1(reason)));
}

int ErrorOf(const std::system_error& error) { return error.code().value(); }

// The whole file, or nothing when it does not exist. Failures of the system throw
// std::system_error; a file that must not be read throws PlatformError.
std::string ReadWhole(const std::string& fileName, FileSystem& system)
{
    std::unique_ptr<FileHandle> file;
    try {
        file = system.Open(fileName, OpenMode::ReadOnly);
    } catch (const std::system_error& error) {
        if (ErrorOf(error) == ENOENT) {
            return {};
        }
        throw;
    }
    const PathType type = file->Type();
    if (type == PathType::Directory) {
        throw std::system_error(EISDIR, std::generic_category());
    }
    if (type != PathType::Regular) {
        throw Refused(fileName, "Not a regular file: a device or a pipe cannot hold remembered values.");
    }
    if (file->Size() > kHistoryFileLimit) {
        throw Refused(fileName, "File too large for a list of remembered values.");
    }
    // Read to the end, not to the size seen: the file may have grown since.
    std::string content;
    std::uint8_t buffer[65536];
    for (std::size_t got = 0; (got = file->ReadAt(content.size(), buffer)) > 0;) {
        content.append(reinterpret_cast<const char*>(buffer), got);
        if (content.size() > kHistoryFileLimit) {
            throw Refused(fileName, "File too large for a list of remembered values.");
        }
    }
    file->Close();
    return content;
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
    case EROFS: return IoError(IoError::AccessDenied, error);
    case ENOSPC:
    case EDQUOT: return IoError(IoError::DiskFull, error);
    case ENOTDIR: return IoError(IoError::InvalidFilename, error);
    default: return IoError::FromSystem(error);
    }
}

// Opens the file for the append, making it when missing; `made` tells which happened.
std::unique_ptr<FileHandle> OpenForAppend(const std::string& fileName, FileSystem& system, bool& made)
{
    made = false;
    try {
        return system.Open(fileName, OpenMode::ReadWrite);
    } catch (const std::system_error& error) {
        if (ErrorOf(error) != ENOENT) {
            throw;
        }
    }
    made = true;
    return system.Open(fileName, OpenMode::CreateNew);
}

void Append(FileHandle& file, const std::string& line)
{
    const std::uint64_t sizeBefore = file.Size();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    try {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t put = file.WriteAt(sizeBefore + done, bytes.subspan(done));
            if (put == 0) {
                throw std::system_error(ENOSPC, std::generic_category());
            }
            done += put;
        }
        file.Sync();
    } catch (const std::system_error&) {
        // A value written in part is cut off again, so the earlier lines stay as they were
        // and no broken line is left behind.
        try {
            file.Truncate(sizeBefore);
        } catch (const std::system_error&) {
            // The write's own failure is the one reported.
        }
        throw;
    }
}

} // namespace

std::vector<std::string> LoadHistory(const std::string& fileName, FileSystem& system)
{
    std::string content;
    try {
        content = ReadWhole(fileName, system);
    } catch (const std::system_error& error) {
        throw PlatformError(CannotOpen(fileName, QString::fromLocal8Bit(std::strerror(ErrorOf(error)))));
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

void RememberInput(const std::string& fileName, const std::string& text, FileSystem& system)
{
    try {
        if (HoldsLine(ReadWhole(fileName, system), text)) {
            return;
        }
        bool made = false;
        const std::unique_ptr<FileHandle> file = OpenForAppend(fileName, system, made);
        Append(*file, text + "\r\n");
        file->Close();
        if (made) {
            system.SyncDirectory(DirectoryOf(fileName));
        }
    } catch (const std::system_error& error) {
        throw HistoryFailure(ErrorOf(error));
    }
}
