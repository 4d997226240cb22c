/*
 * Converts UTF-8 literals to Windows-1251, giving an empty string when conversion fails.
 */
#include "views/program_text.h"

#include "store/cp1251.h"

std::string ProgramText(const char* utf8) { return cp1251::FromUtf8(utf8).value_or(std::string()); }
