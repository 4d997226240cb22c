#pragma once

#include "store/file_system.h"

#include <cstddef>
#include <string>
#include <vector>

// The remembered input values of a combo box: a Windows-1251 text file in the current folder,
// one value per line, each written with CR LF. A missing file counts as empty.

// History files hold a few typed values; a larger file is refused rather than read.
inline constexpr std::size_t kHistoryFileLimit = std::size_t{1} << 20;

// The lines of the file: a line ends at CR LF, CR or LF; an empty line is an empty value; the
// line end after the last line gives no further value. Throws PlatformError "Cannot open file
// "<full path>". <reason>" when the file exists but cannot be read, is not a regular file (a
// device or a FIFO, which is never read) or is larger than kHistoryFileLimit.
std::vector<std::string> LoadHistory(const std::string& fileName, FileSystem& system = RealFileSystem());

// Appends `text` and CR LF at the very end of the file unless a line equals it exactly
// (same length, same bytes; a CR before LF belongs to the line end), and puts it on the disk.
// The file is created when missing. When the value would take the file past kHistoryFileLimit,
// the oldest values are dropped to make room (the file is written anew beside and renamed into
// place). A value written in part is cut off again. Failures raise
// IoError; a file LoadHistory refuses raises its PlatformError.
void RememberInput(const std::string& fileName, const std::string& text, FileSystem& system = RealFileSystem());
