#pragma once

#include <string>
#include <vector>

// The remembered input values of a combo box: a Windows-1251 text file in the current folder,
// one value per line, each written with CR LF. A missing file counts as empty.

// The lines of the file: a line ends at CR LF, CR or LF; an empty line is an empty value; the
// line end after the last line gives no further value. Throws PlatformError "Cannot open file
// "<full path>". <reason>" when the file exists but cannot be read.
std::vector<std::string> LoadHistory(const std::string& fileName);

// Appends `text` and CR LF at the very end of the file unless a line equals it exactly
// (same length, same bytes; a CR before LF belongs to the line end). The file is created when
// missing. Failures raise IoError.
void RememberInput(const std::string& fileName, const std::string& text);
