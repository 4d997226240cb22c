#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends a UTF-8 text as a JSON string literal: quotes, backslashes and control characters
// escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

// The offset of the quote that closes the string literal of a well-formed json document whose
// characters start at `from`.
std::size_t JsonStringEnd(std::string_view json, std::size_t from);

// Appends to `utf8` the text that the characters of a well-formed json string literal stand
// for; an unknown escape stands for the character of its byte's value. False when a \u escape
// gives half of a surrogate pair, which is no character; "?" stands for it then.
bool AppendJsonStringText(std::string& utf8, std::string_view characters);
