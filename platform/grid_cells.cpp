#include "platform/grid_cells.h"

#include <algorithm>

namespace {

// Bytes of the arena that may lie unused before they are worth a compaction.
constexpr std::size_t kTolerableGarbage = 64 * 1024;

void AppendLength(std::string& out, std::size_t length)
{
    while (length >= 0x80) {
        out += static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    out += static_cast<char>(length);
}

// Reads a length written by AppendLength at `pos`, moving `pos` past it.
std::size_t ReadLength(const char* bytes, std::size_t& pos)
{
    std::size_t length = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(bytes[pos++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    return length;
}

} // namespace

void GridCells::SetRows(std::size_t count)
{
    // Dropped from the last row backwards, so rows at the arena's end give their bytes back.
    for (std::size_t row = rows_.size(); row > count; --row) {
        Forget(rows_[row - 1]);
    }
    rows_.resize(count);
    CompactIfWasteful();
}

std::string GridCells::Cell(std::size_t column, std::size_t row) const
{
    const Span& span = rows_.at(row);
    const CellPlace place = Find(span, column);
    if (!place.found) {
        return {};
    }
    return arena_.substr(span.offset + place.text, place.length);
}

void GridCells::Set(std::size_t column, std::size_t row, std::string_view text)
{
    Span& span = rows_.at(row);
    const CellPlace place = Find(span, column);
    const char* rowBytes = arena_.data() + span.offset;
    if (place.found ? text == std::string_view(rowBytes + place.text, place.length) : text.empty()) {
        return;
    }
    // Absent cells before it become empty ones: a zero length each.
    std::string cell(place.absentBefore, '\0');
    AppendLength(cell, text.size());
    cell.append(text);
    const std::size_t oldCellBytes = place.found ? place.text + place.length - place.start : 0;
    const std::size_t newSize = span.size - oldCellBytes + cell.size();

    if (span.size > 0 && span.offset + span.size == arena_.size()) {
        arena_.replace(span.offset + place.start, oldCellBytes, cell);
    } else {
        // Reserve first: the copied bytes come from the arena itself.
        if (arena_.capacity() < arena_.size() + newSize) {
            arena_.reserve(std::max(arena_.size() + newSize, 2 * arena_.capacity()));
        }
        const std::size_t newOffset = arena_.size();
        const char* old = arena_.data() + span.offset;
        arena_.append(old, place.start);
        arena_.append(cell);
        arena_.append(old + place.start + oldCellBytes, span.size - place.start - oldCellBytes);
        garbage_ += span.size;
        span.offset = newOffset;
    }
    span.size = static_cast<std::uint32_t>(newSize);
    CompactIfWasteful();
}

void GridCells::KeepColumns(std::size_t count)
{
    for (Span& span : rows_) {
        const CellPlace place = Find(span, count);
        if (place.found) {
            garbage_ += span.size - place.start;
            span.size = static_cast<std::uint32_t>(place.start);
        }
    }
    CompactIfWasteful();
}

GridCells::CellPlace GridCells::Find(const Span& span, std::size_t column) const
{
    const char* bytes = arena_.data() + span.offset;
    std::size_t pos = 0;
    for (std::size_t current = 0;; ++current) {
        if (pos >= span.size) {
            return {.found = false, .start = pos, .text = pos, .length = 0, .absentBefore = column - current};
        }
        const std::size_t start = pos;
        const std::size_t length = ReadLength(bytes, pos);
        if (current == column) {
            return {.found = true, .start = start, .text = pos, .length = length, .absentBefore = 0};
        }
        pos += length;
    }
}

void GridCells::Forget(Span& span)
{
    if (span.size > 0 && span.offset + span.size == arena_.size()) {
        arena_.resize(span.offset);
    } else {
        garbage_ += span.size;
    }
    span = Span{};
}

void GridCells::CompactIfWasteful()
{
    if (garbage_ <= kTolerableGarbage || garbage_ <= arena_.size() / 2) {
        return;
    }
    std::string live;
    live.reserve(arena_.size() - garbage_);
    for (Span& span : rows_) {
        const std::size_t offset = live.size();
        live.append(arena_, span.offset, span.size);
        span.offset = offset;
    }
    arena_.swap(live);
    garbage_ = 0;
}
