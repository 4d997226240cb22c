/*
 * Walks the text one character at a time, escaping or copying each, and gives it back in double
 * quotes.
 */
#include "store/quoted_text.h"

#include "store/cp1251.h"

#include <cstdio>

namespace {

void AppendEscape(std::string& out, const char* format, unsigned value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

} // namespace

std::string QuotedText(std::string_view utf8)
{
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = cp1251::Utf8CharacterLength(utf8, at);
        if (byte == 0) {
            out += "\\0";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, "\\x%02x", byte);
        } else if (byte == 0xC2 && static_cast<unsigned char>(utf8[at + 1]) < 0xA0) {
            // U+0080 to U+009F: the C1 controls, two bytes each.
            AppendEscape(out, "\\u%04x", static_cast<unsigned char>(utf8[at + 1]));
        } else {
            out.append(utf8, at, length);
        }
        // A byte that begins no valid character has length 0 and is passed alone, so the loop
        // still advances.
        at += length == 0 ? 1 : length;
    }
    return out + "\"";
}

std::string QuotedName(std::string_view cp1251) { return QuotedText(cp1251::ToUtf8(cp1251)); }
