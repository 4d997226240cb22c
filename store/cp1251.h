#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The single-byte Windows-1251 texts of the records, to and from UTF-8.
namespace cp1251 {

std::string ToUtf8(std::string_view bytes);
// Appends the UTF-8 form of the code point `code`.
void AppendUtf8(std::string& out, char32_t code);
// Nullopt when the text holds a character Windows-1251 cannot hold, or is not valid UTF-8:
// overlong forms and encoded surrogates are not, as they would read as other characters.
std::optional<std::string> FromUtf8(std::string_view utf8);
// The offset of the first byte that does not begin a valid UTF-8 character; nullopt when the
// whole text is valid.
std::optional<std::size_t> InvalidUtf8At(std::string_view utf8);
// The length of the valid UTF-8 character that begins at `at`; 0 when none does.
std::size_t Utf8CharacterLength(std::string_view utf8, std::size_t at);
// The same, with '?' for every character Windows-1251 cannot hold.
std::string FromUtf8Lossy(std::string_view utf8);

} // namespace cp1251
