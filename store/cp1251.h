#pragma once

#include <optional>
#include <string>
#include <string_view>

// The single-byte Windows-1251 texts of the records, to and from UTF-8.
namespace cp1251 {

std::string ToUtf8(std::string_view bytes);
// Nullopt when the text holds a character Windows-1251 cannot hold, or is not valid UTF-8.
std::optional<std::string> FromUtf8(std::string_view utf8);
// The same, with '?' for every character Windows-1251 cannot hold.
std::string FromUtf8Lossy(std::string_view utf8);

} // namespace cp1251
