#pragma once

#include <string>
#include <string_view>

// Appends to `out` the Windows-1251 bytes of a UTF-8 text bound for a field of `capacity`
// characters. False, with `out` as it was, when the text is not valid UTF-8 (overlong forms
// and encoded surrogates included), a character has no Windows-1251 byte or the text is
// longer than the field holds: an import never stores a text other than the one it was given.
bool AppendStoredText(std::string& out, std::string_view utf8, int capacity);

// The ToolError for a text AppendStoredText refused, naming `where` and the reason.
[[noreturn]] void ThrowUnstorableText(std::string_view utf8, int capacity, const std::string& where);
