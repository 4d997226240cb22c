/*
 * Sends import text to the JSON parser when its first non-blank character is '{', otherwise to the
 * CSV parser, blank text included.
 */
#include "tools/town_parsers.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool LooksLikeJson(std::string_view text)
{
    // Shortens only this local view; the chosen parser still receives the mark.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

} // namespace

TownTable ParseTown(std::string_view utf8) { return LooksLikeJson(utf8) ? ParseJsonTown(utf8) : ParseCsvTown(utf8); }
