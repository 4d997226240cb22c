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

// What the file keeps when a value would take it past its bound: the newest whole lines that
// leave a quarter of the bound free, so that room is made once in many appends, not each time.
std::string NewestLines(const std::string& content, std::size_t room)
{
    const std::size_t target = kHistoryFileLimit / 4 * 3;
    const std::size_t keep = room < target ? target - room : 0;
    if (content.size() <= keep) {
        return content;
    }
    const std::size_t lineStart = content.find('\n', content.size() - keep);
    return lineStart == std::string::npos ? std::string() : content.substr(lineStart + 1);
}

// Puts `content` in place of the file whole: written under a new name beside it, put on the
// disk, then renamed over it, so a failure leaves the old lines as they were.
void ReplaceWhole(const std::string& fileName, const std::string& content, FileSystem& system)
{
    const std::string fresh = fileName + ".new";
    try {
        system.Remove(fresh);
    } catch (const std::system_error&) {
        // Nothing left from an earlier attempt: the usual case.
    }
    const std::unique_ptr<FileHandle> file = system.Open(fresh, OpenMode::CreateNew);
    try {
        Append(*file, content);
        file->Close();
        system.Rename(fresh, fileName);
    } catch (const std::system_error&) {
        try {
            system.Remove(fresh);
        } catch (const std::system_error&) {
            // The write's own failure is the one reported.
        }
        throw;
    }
    system.SyncDirectory(DirectoryOf(fileName));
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
        const std::string content = ReadWhole(fileName, system);
        if (HoldsLine(content, text)) {
            return;
        }
        const std::string line = text + "\r\n";
        if (content.size() + line.size() > kHistoryFileLimit) {
            // A remembered value never fails for want of room: the oldest values make it.
            ReplaceWhole(fileName, NewestLines(content, line.size()) + line, system);
            return;
        }
        bool made = false;
        const std::unique_ptr<FileHandle> file = OpenForAppend(fileName, system, made);
        Append(*file, line);
        file->Close();
        if (made) {
            system.SyncDirectory(DirectoryOf(fileName));
        }
    } catch (const std::system_error& error) {
        throw IoError::FromSystem(ErrorOf(error), IoStep::Open, fileName);
    }
}
