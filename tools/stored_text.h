#pragma once

#include <string>
#include <string_view>

// The Windows-1251 bytes of a UTF-8 text bound for a field of `capacity` characters. Throws
// ToolError naming `where` when the text is not valid UTF-8 (overlong forms and encoded
// surrogates included), a character has no Windows-1251 byte or the text is longer than the
// field holds: an import never stores a text other than the one it was given.
std::string StoredText(std::string_view utf8, int capacity, const std::string& where);
