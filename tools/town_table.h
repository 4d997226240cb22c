#pragma once

#include "store/level.h"
#include "store/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where one text lies in a town table's text buffer.
struct TextSpan {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
};

// A district, office or street: its texts and how many entries of the level below are its.
struct BranchRow {
    TextSpan name;
    TextSpan info;
    std::uint32_t children = 0;
};

struct HouseRow {
    std::array<TextSpan, THouseRecord::kFieldCount> fields;
};

// A town as an import reads it: every text Windows-1251 and within its field's capacity, kept
// in one buffer; each level's entries in one list in the order they came, the children of an
// entry following those of the entries before it. Two allocations per level instead of one
// per text keep a town of a million houses small and quick to fill.
struct TownTable {
    std::string text;
    // Districts, offices and streets, by IndexOf(level).
    std::array<std::vector<BranchRow>, kLevelCount - 1> branches;
    std::vector<HouseRow> houses;

    std::string_view Text(TextSpan span) const { return std::string_view(text).substr(span.at, span.size); }
    // The span of the text added to the buffer since it held `from` bytes.
    TextSpan SpanFrom(std::size_t from) const
    {
        return TextSpan{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(text.size() - from)};
    }
    // Room for `textBytes` of text and `houses` houses at most, so that neither is copied as
    // it grows.
    void Reserve(std::size_t textBytes, std::size_t houseCount);
    std::vector<BranchRow>& Branches(Level level) { return branches[IndexOf(level)]; }
    const std::vector<BranchRow>& Branches(Level level) const { return branches[IndexOf(level)]; }
};
