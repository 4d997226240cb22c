#include "store/io_error.h"

#include "store/quoted_text.h"
#include "store/system_error_text.h"

IoError::IoError(int code, int systemError) : std::runtime_error(TextFor(code)), code_(code), systemError_(systemError)
{
}

IoError::IoError(int code, const std::string& text) : std::runtime_error(text), code_(code), systemError_(code) {}

IoError IoError::FromSystem(int errorNumber, const std::string& path)
{
    std::string text = SystemErrorText(errorNumber);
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
    default: return "I/O error " + std::to_string(code);
    }
}
