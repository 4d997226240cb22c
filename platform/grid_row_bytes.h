#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

// The bytes of one row of grid cells, or of one prefix: leading cells that a run of rows shares
// (a street's district, office and street cells). A row sharing a prefix starts with a prefix
// word, the prefix's number, and holds only the cells after it. Then come the end offsets of the
// cells the row holds itself, each of one width (1, 2 or 4 bytes, the least that holds those
// cells' text length), then their texts in column order, so a cell is found without reading the
// cells before it.
//
// A row's shape, kept beside its bytes, is the count of cells it holds itself shifted left by
// three, a bit telling whether it starts with a prefix word, and the log2 of its offsets' width.
// A shape of 0 is a row without cells and without bytes.
namespace grid_row {

inline constexpr std::size_t kMaxCells = std::numeric_limits<std::uint32_t>::max() >> 3;
inline constexpr std::size_t kPrefixWordBytes = sizeof(std::uint32_t);

inline std::size_t CellsOf(std::uint32_t shape) { return shape >> 3; }
inline bool PrefixedOf(std::uint32_t shape) { return (shape & 4u) != 0; }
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
    RowView(const char* row, std::uint32_t shape) : widthLog2_(WidthLog2Of(shape)), ownCells_(CellsOf(shape))
    {
        if (shape == 0) {
            return;
        }
        if (PrefixedOf(shape)) {
            std::uint32_t word = 0;
            std::memcpy(&word, row, sizeof word);
            prefix_ = word;
            row += kPrefixWordBytes;
        }
        ends_ = row;
        texts_ = row + (ownCells_ << widthLog2_);
    }

    // The number of the prefix the row shares, if it shares one.
    const std::optional<std::uint32_t>& Prefix() const { return prefix_; }
    // The cells the row holds itself, counted from the first after its prefix.
    std::size_t OwnCells() const { return ownCells_; }
    std::string_view Own(std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : EndAt(index - 1);
        return {texts_ + begin, EndAt(index) - begin};
    }
    // The row's bytes, prefix word included.
    std::size_t Size() const
    {
        const std::size_t word = prefix_ ? kPrefixWordBytes : 0;
        return word + (ownCells_ << widthLog2_) + (ownCells_ == 0 ? 0 : EndAt(ownCells_ - 1));
    }

private:
    std::size_t EndAt(std::size_t index) const { return grid_row::EndAt(ends_, widthLog2_, index); }

    const char* ends_ = nullptr;
    const char* texts_ = nullptr;
    unsigned widthLog2_ = 0;
    std::size_t ownCells_ = 0;
    std::optional<std::uint32_t> prefix_;
};

// Where a row of given texts goes: its shape and its size in bytes.
struct RowLayout {
    std::uint32_t shape = 0;
    std::size_t size = 0;
};

// The layout of a row holding `own` itself, after a shared prefix when `prefixed`. Throws
// std::length_error for a row too long to lay out.
template <class Texts>
RowLayout LayoutOf(const Texts& own, bool prefixed)
{
    std::size_t textBytes = 0;
    for (const auto& text : own) {
        textBytes += text.size();
    }
    if (own.size() > kMaxCells || textBytes > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A grid row is too long");
    }
    if (own.empty() && !prefixed) {
        return {};
    }
    const unsigned widthLog2 = textBytes <= 0xFF ? 0u : textBytes <= 0xFFFF ? 1u : 2u;
    return {.shape = static_cast<std::uint32_t>(own.size() << 3 | (prefixed ? 4u : 0u) | widthLog2),
            .size = (prefixed ? kPrefixWordBytes : 0) + (own.size() << widthLog2) + textBytes};
}

// Shortens a row holding more than `count` cells itself to its first `count` where it stands;
// returns its new shape and size (no shape and no bytes for a row left without a prefix and
// without cells).
RowLayout KeepLeading(char* row, std::uint32_t shape, std::size_t count);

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

// Writes a row laid out by LayoutOf(own, prefix.has_value()) into `row`.
template <class Texts>
void Encode(const Texts& own, std::optional<std::uint32_t> prefix, std::uint32_t shape, char* row)
{
    if (prefix) {
        std::memcpy(row, &*prefix, sizeof *prefix);
        row += kPrefixWordBytes;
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
