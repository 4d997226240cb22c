#pragma once

#include <string>

// The program's own texts (headings) are written in UTF-8 in the source; the controls take
// record text, Windows-1251 bytes.
std::string ProgramText(const char* utf8);
