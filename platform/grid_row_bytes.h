#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

// The bytes of one row of grid cells. A row may take its leading cells from a row above it, so
// that rows repeating their neighbours' first columns store those texts once; it then starts
// with a link word: how many rows up that row is and how many cells it lends. Then come the
// end offsets of the cells the row holds itself, each of one width (1, 2 or 4 bytes, the least
// that holds those cells' text length), then their texts in column order, so a cell is found
// without reading the cells before it.
//
// A row's shape, kept beside its bytes, is its cell count (lent ones included) shifted left by
// three, a bit telling whether it starts with a link, and the log2 of its offsets' width. A
// shape of 0 is a row without cells and without bytes.
namespace grid_row {

inline constexpr std::size_t kMaxCells = std::numeric_limits<std::uint32_t>::max() >> 3;
inline constexpr std::size_t kLinkBytes = sizeof(std::uint32_t);
// The link word holds the distance above the cell count.
inline constexpr std::size_t kMaxLentCells = 0xFF;
inline constexpr std::size_t kMaxLinkDistance = 0xFFFFFF;

struct Link {
    // Rows up to the lending row; 0 for a row without a link.
    std::size_t distance = 0;
    std::size_t cells = 0;
};

inline std::size_t CellsOf(std::uint32_t shape) { return shape >> 3; }
inline bool LinkedOf(std::uint32_t shape) { return (shape & 4u) != 0; }
inline unsigned WidthLog2Of(std::uint32_t shape) { return shape & 3u; }

// The end offset of cell `index` in a table of end offsets of the given width.
inline std::size_t EndAt(const char* ends, unsigned widthLog2, std::size_t index)
{
    const char* at = ends + (index << widthLog2);
    switch (widthLog2) {
    case 0:
        return static_cast<unsigned char>(*at);
    case 1: {
        std::uint16_t end = 0;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    default: {
        std::uint32_t end = 0;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    }
}

// A row's bytes taken apart for reading.
class RowView {
public:
    RowView() = default;
    RowView(const char* row, std::uint32_t shape) : widthLog2_(WidthLog2Of(shape))
    {
        if (shape == 0) {
            return;
        }
        if (LinkedOf(shape)) {
            std::uint32_t word = 0;
            std::memcpy(&word, row, sizeof word);
            link_ = {.distance = word >> 8, .cells = word & 0xFFu};
            row += kLinkBytes;
        }
        ownCells_ = CellsOf(shape) - link_.cells;
        ends_ = row;
        texts_ = row + (ownCells_ << widthLog2_);
    }

    const Link& LinkOf() const { return link_; }
    // The cells the row holds itself, counted from its first unlent one.
    std::size_t OwnCells() const { return ownCells_; }
    std::string_view Own(std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : EndAt(index - 1);
        return {texts_ + begin, EndAt(index) - begin};
    }
    // The row's bytes, link word included.
    std::size_t Size() const
    {
        const std::size_t link = link_.distance == 0 ? 0 : kLinkBytes;
        return link + (ownCells_ << widthLog2_) + (ownCells_ == 0 ? 0 : EndAt(ownCells_ - 1));
    }

private:
    std::size_t EndAt(std::size_t index) const { return grid_row::EndAt(ends_, widthLog2_, index); }

    const char* ends_ = nullptr;
    const char* texts_ = nullptr;
    unsigned widthLog2_ = 0;
    std::size_t ownCells_ = 0;
    Link link_;
};

// Where a row of given texts goes: its shape and its size in bytes.
struct RowLayout {
    std::uint32_t shape = 0;
    std::size_t size = 0;
};

// The layout of a row holding `own` itself after `link.cells` lent cells; a link of no
// distance means no link word. Throws std::length_error for a row too long to lay out.
template <class Texts>
RowLayout LayoutOf(const Texts& own, const Link& link)
{
    std::size_t textBytes = 0;
    for (const auto& text : own) {
        textBytes += text.size();
    }
    const std::size_t cells = link.cells + own.size();
    if (cells > kMaxCells || textBytes > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A grid row is too long");
    }
    if (cells == 0) {
        return {};
    }
    const unsigned widthLog2 = textBytes <= 0xFF ? 0u : textBytes <= 0xFFFF ? 1u : 2u;
    const bool linked = link.distance != 0;
    return {.shape = static_cast<std::uint32_t>(cells << 3 | (linked ? 4u : 0u) | widthLog2),
            .size = (linked ? kLinkBytes : 0) + (own.size() << widthLog2) + textBytes};
}

// Shortens a row of more than `count` cells, count > 0, to its first `count` where it stands;
// returns its new shape and size.
RowLayout KeepLeading(char* row, std::uint32_t shape, std::size_t count);

inline void PutLink(char* row, const Link& link)
{
    const auto word = static_cast<std::uint32_t>(link.distance << 8 | link.cells);
    std::memcpy(row, &word, sizeof word);
}

inline void PutEnd(char* ends, unsigned widthLog2, std::size_t index, std::size_t end)
{
    char* at = ends + (index << widthLog2);
    switch (widthLog2) {
    case 0:
        *at = static_cast<char>(end);
        break;
    case 1: {
        const auto value = static_cast<std::uint16_t>(end);
        std::memcpy(at, &value, sizeof value);
        break;
    }
    default: {
        const auto value = static_cast<std::uint32_t>(end);
        std::memcpy(at, &value, sizeof value);
        break;
    }
    }
}

// Writes a row laid out by LayoutOf(own, link) into `row`.
template <class Texts>
void Encode(const Texts& own, const Link& link, std::uint32_t shape, char* row)
{
    if (LinkedOf(shape)) {
        PutLink(row, link);
        row += kLinkBytes;
    }
    const unsigned widthLog2 = WidthLog2Of(shape);
    char* text = row + (own.size() << widthLog2);
    std::size_t end = 0;
    std::size_t index = 0;
    for (const auto& cell : own) {
        if (!cell.empty()) { // an empty text may have no bytes at all to copy from
            std::memcpy(text + end, cell.data(), cell.size());
        }
        end += cell.size();
        PutEnd(row, widthLog2, index++, end);
    }
}

} // namespace grid_row
