#include "platform/grid_cells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Bytes of old rows that may lie unused before they are worth a compaction.
constexpr std::size_t kTolerableGarbage = 64 * 1024;
// A span's shape keeps two bits for the width of the end offsets.
constexpr std::size_t kMaxCells = std::numeric_limits<std::uint32_t>::max() >> 2;

std::size_t CellsOf(std::uint32_t shape) { return shape >> 2; }
unsigned WidthLog2Of(std::uint32_t shape) { return shape & 3u; }

// The end offset of cell `index` in a row's table of offsets.
std::size_t EndAt(const char* row, unsigned widthLog2, std::size_t index)
{
    const char* at = row + (index << widthLog2);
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

void PutEnd(char* row, unsigned widthLog2, std::size_t index, std::size_t end)
{
    char* at = row + (index << widthLog2);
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

// The bytes of a row of at least one cell: the end offsets, then as many text bytes as the
// last cell ends at.
std::size_t SizeOf(const char* row, std::uint32_t shape)
{
    const std::size_t cells = CellsOf(shape);
    const unsigned widthLog2 = WidthLog2Of(shape);
    return (cells << widthLog2) + EndAt(row, widthLog2, cells - 1);
}

// How a row of given texts is laid out: its shape and its size in bytes.
struct RowLayout {
    std::uint32_t shape = 0;
    std::size_t size = 0;
};

template <class Texts>
RowLayout LayoutOf(const Texts& texts)
{
    std::size_t textBytes = 0;
    for (const auto& text : texts) {
        textBytes += text.size();
    }
    if (texts.size() > kMaxCells || textBytes > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A grid row is too long");
    }
    const unsigned widthLog2 = textBytes <= 0xFF ? 0u : textBytes <= 0xFFFF ? 1u : 2u;
    return {.shape = static_cast<std::uint32_t>(texts.size() << 2 | widthLog2),
            .size = (texts.size() << widthLog2) + textBytes};
}

template <class Texts>
void Encode(const Texts& texts, std::uint32_t shape, char* row)
{
    const unsigned widthLog2 = WidthLog2Of(shape);
    char* text = row + (texts.size() << widthLog2);
    std::size_t end = 0;
    std::size_t index = 0;
    for (const auto& cell : texts) {
        if (!cell.empty()) { // an empty text may have no bytes at all to copy from
            std::memcpy(text + end, cell.data(), cell.size());
        }
        end += cell.size();
        PutEnd(row, widthLog2, index++, end);
    }
}

} // namespace

void GridCells::SetRows(std::size_t count)
{
    // Dropped from the last row backwards, so rows at a chunk's end give their bytes back.
    for (std::size_t row = rows_.size(); row > count; --row) {
        Forget(rows_[row - 1]);
        DropEmptyTailChunks();
    }
    rows_.resize(count);
    CompactIfWasteful();
}

void GridCells::AppendRow(std::span<const std::string> cells)
{
    const RowLayout layout = LayoutOf(cells);
    const Span span = Reserve(layout.size, layout.shape);
    Encode(cells, layout.shape, RowBytes(span));
    rows_.push_back(span);
}

std::string GridCells::Cell(std::size_t column, std::size_t row) const
{
    const Span& span = rows_.at(row);
    if (column >= CellsOf(span.shape)) {
        return {};
    }
    const char* bytes = RowBytes(span);
    const unsigned widthLog2 = WidthLog2Of(span.shape);
    const std::size_t begin = column == 0 ? 0 : EndAt(bytes, widthLog2, column - 1);
    const std::size_t end = EndAt(bytes, widthLog2, column);
    return {bytes + (CellsOf(span.shape) << widthLog2) + begin, end - begin};
}

void GridCells::Set(std::size_t column, std::size_t row, std::string_view text)
{
    Span& span = rows_.at(row);
    const std::size_t cells = CellsOf(span.shape);
    if (column >= cells && text.empty()) {
        return;
    }
    const char* bytes = RowBytes(span);
    const unsigned widthLog2 = WidthLog2Of(span.shape);
    std::vector<std::string_view> texts(std::max(cells, column + 1));
    std::size_t begin = 0;
    for (std::size_t index = 0; index < cells; ++index) {
        const std::size_t end = EndAt(bytes, widthLog2, index);
        texts[index] = std::string_view(bytes + (cells << widthLog2) + begin, end - begin);
        begin = end;
    }
    if (texts[column] == text) {
        return;
    }
    texts[column] = text;

    // Laid out aside first: the row may be rewritten where it stands.
    const RowLayout layout = LayoutOf(texts);
    std::string rowBytes(layout.size, '\0');
    Encode(texts, layout.shape, rowBytes.data());
    Forget(span);
    // Empty while a new chunk is sought, so that a failed allocation leaves no row pointing at
    // bytes given back.
    span = Span{};
    span = Reserve(layout.size, layout.shape);
    std::memcpy(RowBytes(span), rowBytes.data(), rowBytes.size());
    CompactIfWasteful();
}

void GridCells::KeepColumns(std::size_t count)
{
    for (Span& span : rows_) {
        const std::size_t cells = CellsOf(span.shape);
        if (cells <= count) {
            continue;
        }
        // Shortened where it stands: fewer end offsets of the same width, then the kept texts.
        const unsigned widthLog2 = WidthLog2Of(span.shape);
        char* bytes = RowBytes(span);
        const std::size_t oldSize = RowSize(span);
        const std::size_t keptText = count == 0 ? 0 : EndAt(bytes, widthLog2, count - 1);
        std::memmove(bytes + (count << widthLog2), bytes + (cells << widthLog2), keptText);
        const std::size_t newSize = (count << widthLog2) + keptText;
        Release(span.chunk, span.offset + newSize, oldSize - newSize);
        span.shape = count == 0 ? 0 : static_cast<std::uint32_t>(count << 2 | widthLog2);
    }
    CompactIfWasteful();
}

const char* GridCells::RowBytes(const Span& span) const
{
    return span.shape == 0 ? nullptr : chunks_[span.chunk].bytes.get() + span.offset;
}

char* GridCells::RowBytes(const Span& span)
{
    return span.shape == 0 ? nullptr : chunks_[span.chunk].bytes.get() + span.offset;
}

std::size_t GridCells::RowSize(const Span& span) const { return span.shape == 0 ? 0 : SizeOf(RowBytes(span), span.shape); }

GridCells::Span GridCells::Reserve(std::size_t size, std::uint32_t shape)
{
    if (CellsOf(shape) == 0) {
        return {};
    }
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < size) {
        const std::size_t next = chunks_.empty() ? kFirstChunkBytes : 2 * chunks_.back().capacity;
        const std::size_t capacity = std::max(std::min(next, maxChunkBytes_), size);
        chunks_.push_back({.bytes = AllocateChunk(capacity), .capacity = capacity, .used = 0});
    }
    Chunk& chunk = chunks_.back();
    const Span span{.chunk = static_cast<std::uint32_t>(chunks_.size() - 1),
                    .offset = static_cast<std::uint32_t>(chunk.used),
                    .shape = shape};
    chunk.used += size;
    arenaBytes_ += size;
    return span;
}

void GridCells::Release(std::uint32_t chunk, std::size_t offset, std::size_t size)
{
    Chunk& holder = chunks_[chunk];
    if (chunk + 1u == chunks_.size() && offset + size == holder.used) {
        holder.used = offset;
        arenaBytes_ -= size;
    } else {
        garbage_ += size;
    }
}

void GridCells::Forget(const Span& span)
{
    if (span.shape != 0) {
        Release(span.chunk, span.offset, RowSize(span));
    }
}

void GridCells::DropEmptyTailChunks()
{
    while (!chunks_.empty() && chunks_.back().used == 0) {
        chunks_.pop_back();
    }
}

void GridCells::CompactIfWasteful()
{
    if (garbage_ == arenaBytes_) {
        // No row holds a byte: every chunk goes.
        chunks_.clear();
        arenaBytes_ = 0;
        garbage_ = 0;
        return;
    }
    if (garbage_ <= kTolerableGarbage || garbage_ <= arenaBytes_ / 2) {
        return;
    }
    const std::vector<Chunk> old = std::move(chunks_);
    chunks_.clear();
    arenaBytes_ = 0;
    garbage_ = 0;
    for (Span& span : rows_) {
        if (span.shape == 0) {
            continue;
        }
        const char* from = old[span.chunk].bytes.get() + span.offset;
        const std::size_t size = SizeOf(from, span.shape);
        span = Reserve(size, span.shape);
        std::memcpy(RowBytes(span), from, size);
    }
}
