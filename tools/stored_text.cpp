/*
 * Turns UTF-8 text into the Windows-1251 bytes of a field with a limited length. AppendStoredText
 * only says yes or no, which keeps the common path cheap; after a refusal the caller passes the
 * same text and capacity to ThrowUnstorableText, which converts again to find the reason.
 */
#include "tools/stored_text.h"

#include "store/counted.h"

#include "store/cp1251.h"
#include "store/quoted_text.h"
#include "tools/tool_error.h"

#include <algorithm>

namespace {

bool IsAscii(std::string_view text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

bool AppendStoredText(std::string& out, std::string_view utf8, int capacity)
{
    // Plain ASCII, as most numbers and years are, stands for itself.
    if (IsAscii(utf8)) {
        if (utf8.size() > static_cast<std::size_t>(capacity)) {
            return false;
        }
        out += utf8;
        return true;
    }
    const auto bytes = cp1251::FromUtf8(utf8);
    // The length is measured after conversion: "Мира" takes 8 bytes in UTF-8 but 4 here, and fits
    // a capacity of 4.
    if (!bytes || bytes->size() > static_cast<std::size_t>(capacity)) {
        return false;
    }
    out += *bytes;
    return true;
}

void ThrowUnstorableText(std::string_view utf8, int capacity, const std::string& where)
{
    const auto bytes = cp1251::FromUtf8(utf8);
    if (!bytes) {
        if (const auto invalid = cp1251::InvalidUtf8At(utf8)) {
            // The offset found counts from 0, the message from 1.
            throw ToolError(where + ": " + QuotedText(utf8) + " is not valid UTF-8 at byte " +
                            std::to_string(*invalid + 1) +
                            " (a broken sequence, an overlong form or an encoded surrogate)");
        }
        throw ToolError(where + ": " + QuotedText(utf8) + " holds a character that Windows-1251 cannot hold");
    }
    // The text converts, so its length is the one reason left for the refusal.
    throw ToolError(where + ": " + Counted(static_cast<long>(bytes->size()), "character", "characters") + ", more than the " +
                    std::to_string(capacity) + " the field holds");
}
