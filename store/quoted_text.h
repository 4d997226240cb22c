#pragma once

#include <string>
#include <string_view>

// A name or path as messages quote it: in double quotes, with every control character and
// every byte that is not valid UTF-8 written as an escape ("\0", "\x1b", "\u0098", "\xc0"),
// so that a NUL cannot cut the message and nothing invisible hides in it. Other text, quotes
// and backslashes included, stands as it is.
std::string QuotedText(std::string_view utf8);

// The same for a record's Windows-1251 text.
std::string QuotedName(std::string_view cp1251);
