/*
 * Turns failures into errors that carry a number of the program's table and the text to show.
 * FromSystem looks up the system's number together with the step that failed; what the table
 * covers gets its fixed text, and the rest gets a text built around the system's own reason.
 */
#include "store/io_error.h"

#include "store/quoted_text.h"
#include "store/system_error_text.h"

#include <cerrno>

namespace {

// The same number can change its meaning with the step: EACCES is AccessDenied while opening or
// writing but SystemFailure at Other, and ENOENT is FileNotFound only while opening.
IoError::Code TableCodeFor(int errorNumber, IoStep step)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return step == IoStep::Other ? IoError::SystemFailure : IoError::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return step == IoStep::Other ? IoError::SystemFailure : IoError::AccessDenied;
    case EISDIR:
    case ETXTBSY: return step == IoStep::Open ? IoError::AccessDenied : IoError::SystemFailure;
    case ENOENT: return step == IoStep::Open ? IoError::FileNotFound : IoError::SystemFailure;
    case ENOTDIR:
    case ENAMETOOLONG: return step == IoStep::Open ? IoError::InvalidFilename : IoError::SystemFailure;
    case EMFILE:
    case ENFILE: return step == IoStep::Open ? IoError::TooManyOpenFiles : IoError::SystemFailure;
    default: return IoError::SystemFailure;
    }
}

} // namespace

IoError::IoError(Code code, int systemError)
    : std::runtime_error(TextFor(code)), code_(code), systemError_(systemError)
{
}

IoError::IoError(int systemError, const std::string& text)
    : std::runtime_error(text), code_(SystemFailure), systemError_(systemError)
{
}

IoError IoError::FromSystem(int errorNumber, IoStep step, const std::string& path)
{
    const Code code = TableCodeFor(errorNumber, step);
    // The fixed texts have no room for the path, so it is dropped here; the system's number is
    // kept.
    if (code != SystemFailure) {
        return IoError(code, errorNumber);
    }
    std::string text = SystemErrorText(errorNumber);
    // Skipped when the system's text already shows the number, so that it does not appear twice.
    if (text.find(std::to_string(errorNumber)) == std::string::npos) {
        text += " (ошибка " + std::to_string(errorNumber) + ")";
    }
    if (!path.empty()) {
        text += ", файл " + QuotedText(path);
    }
    return IoError(errorNumber, text);
}

std::string IoError::TextFor(int code)
{
    switch (code) {
    case FileNotFound: return "File not found";
    case InvalidFilename: return "Invalid filename";
    case TooManyOpenFiles: return "Too many open files";
    case AccessDenied: return "File access denied";
    case ReadBeyondEnd: return "Read beyond end of file";
    case DiskFull: return "Disk full";
    // Codes with no text of their own end here too: FileNotOpen gives "I/O error 103".
    default: return "I/O error " + std::to_string(code);
    }
}
