#pragma once

#include <string>
#include <string_view>

// Appends a UTF-8 text as a JSON string literal: quotes, backslashes and control characters
// escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);
