/*
 * Turns text into json string literals and back. AppendJsonString writes a literal, JsonStringEnd
 * finds where one closes, and AppendJsonStringText reads the characters between the quotes,
 * joining surrogate pairs and writing the result as UTF-8. The two reading functions count on a
 * well-formed document, such as one JsonLayout has passed, and do not look for syntax errors. Both
 * appending functions add to the string they are given and leave clearing it to the caller.
 */
#include "tools/json_text.h"

#include <cstdint>
#include <cstdio>

void AppendJsonString(std::string& out, std::string_view utf8)
{
    out += '"';
    for (const char c : utf8) {
        // Where char is signed, a byte of 0x80 or more is negative and without this cast would
        // count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::size_t JsonStringEnd(std::string_view json, std::size_t from)
{
    for (;;) {
        const std::size_t quote = json.find('"', from);
        // A quote after an odd run of backslashes is escaped; the opening quote ends the run.
        std::size_t backslashes = 0;
        // In a\" the run is 1 and the search goes on; in a\\" it is 2, an escaped backslash, and
        // the quote closes the string.
        while (json[quote - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        if (backslashes % 2 == 0) {
            return quote;
        }
        from = quote + 1;
    }
}

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t code)
{
    // 0xE9 takes two bytes, C3 A9, and 0x20AC takes three, E2 82 AC.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char32_t HexValue(std::string_view hex)
{
    char32_t value = 0;
    for (const char c : hex) {
        // The characters must be hex digits already; | 0x20 turns A to F into a to f. 00e9 gives
        // 14 * 16 + 9 = 233.
        const char32_t digit = c <= '9' ? static_cast<char32_t>(c - '0') : static_cast<char32_t>((c | 0x20) - 'a' + 10);
        value = value * 16 + digit;
    }
    return value;
}

// The UTF-16 unit of the \u escape at `at`, when one is there.
bool UnicodeEscapeAt(std::string_view characters, std::size_t at, char32_t& unit)
{
    if (at + 6 > characters.size() || characters[at] != '\\' || characters[at + 1] != 'u') {
        return false;
    }
    unit = HexValue(characters.substr(at + 2, 4));
    return true;
}

char32_t SimpleEscape(unsigned char escaped)
{
    switch (escaped) {
    case 'b':
        return 0x8;
    case 'f':
        return 0xC;
    case 'n':
        return 0xA;
    case 'r':
        return 0xD;
    case 't':
        return 0x9;
    default:
        return escaped;
    }
}

} // namespace

bool AppendJsonStringText(std::string& utf8, std::string_view characters)
{
    bool whole = true;
    for (std::size_t at = 0; at < characters.size();) {
        const std::size_t backslash = characters.find('\\', at);
        if (backslash == std::string_view::npos) {
            utf8.append(characters.substr(at));
            break;
        }
        utf8.append(characters.substr(at, backslash - at));
        char32_t unit = 0;
        if (!UnicodeEscapeAt(characters, backslash, unit)) {
            AppendUtf8(utf8, SimpleEscape(static_cast<unsigned char>(characters[backslash + 1])));
            at = backslash + 2;
            continue;
        }
        at = backslash + 6;
        char32_t low = 0;
        if (IsHighSurrogate(unit) && UnicodeEscapeAt(characters, at, low) && IsLowSurrogate(low)) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            at += 6;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            utf8 += '?';
            whole = false;
        } else {
            AppendUtf8(utf8, unit);
        }
    }
    return whole;
}
