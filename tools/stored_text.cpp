#include "tools/stored_text.h"

#include "store/cp1251.h"
#include "store/quoted_text.h"
#include "tools/tool_error.h"

std::string StoredText(std::string_view utf8, int capacity, const std::string& where)
{
    auto bytes = cp1251::FromUtf8(utf8);
    if (!bytes) {
        if (const auto invalid = cp1251::InvalidUtf8At(utf8)) {
            throw ToolError(where + ": " + QuotedText(utf8) + " is not valid UTF-8 at byte " +
                            std::to_string(*invalid + 1) +
                            " (a broken sequence, an overlong form or an encoded surrogate)");
        }
        throw ToolError(where + ": " + QuotedText(utf8) + " holds a character that Windows-1251 cannot hold");
    }
    if (bytes->size() > static_cast<size_t>(capacity)) {
        throw ToolError(where + ": " + std::to_string(bytes->size()) + " characters, more than the " +
                        std::to_string(capacity) + " the field holds");
    }
    return std::move(*bytes);
}
