#pragma once

#include "platform/grid_cells_memory.h"
#include "platform/grid_row_bytes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The texts of a string grid, stored compactly so that a million rows stay cheap. Appended rows
// live in chunks of bytes that are never moved or regrown while rows are added; a row never
// straddles two chunks. Whoever fills the grid knows which rows repeat their leading cells
// (the houses of one street repeat its district, office and street): those cells are stored
// once, as a prefix, and a row appended after it may share it instead of holding them. A row may
// hold fewer cells than the grid has columns; the missing ones are empty.
//
// A change to a row copies what it needs into the row: a shared cell changed makes the row hold
// its prefix's cells itself, so the prefix and the other rows sharing it keep theirs. The last
// row is laid out anew at the end of the chunks; any other changed row gets bytes of its own
// apart from them, so that its old bytes are left behind once only. Rows dropped from the end,
// and the prefixes only they could share, give their bytes and emptied chunks back at once.
class GridCells {
public:
    // Chunks start small, so that a grid of a few rows stays small, and each new one is twice
    // the last up to `maxChunkBytes`. A row longer than the next chunk gets a chunk of its own.
    static constexpr std::size_t kFirstChunkBytes = 16 * 1024;
    explicit GridCells(std::size_t maxChunkBytes = kHugePageBytes) : maxChunkBytes_(maxChunkBytes) {}

    using PrefixId = std::uint32_t;

    std::size_t Rows() const { return rows_.size(); }
    // Grows with empty rows or drops rows from the end.
    void SetRows(std::size_t count);
    // Adds one row below the last, holding `cells` in column order.
    void AppendRow(std::span<const std::string> cells);
    // Stores `cells` once as the leading cells that rows appended from now on may share.
    PrefixId AddPrefix(std::span<const std::string> cells);
    // Adds one row below the last: the cells of `prefix`, then `rest`. Throws std::out_of_range
    // for a prefix that was never added or was dropped with the rows.
    void AppendRow(PrefixId prefix, std::span<const std::string> rest);
    // The prefixes rows may share now; they are numbered from 0.
    std::size_t Prefixes() const { return prefixes_.size(); }
    // The cells a prefix holds. Throws std::out_of_range as AppendRow does.
    std::size_t PrefixCells(PrefixId prefix) const;

    std::string Cell(std::size_t column, std::size_t row) const;
    void Set(std::size_t column, std::size_t row, std::string_view text);
    // Forgets every cell of column `count` and beyond.
    void KeepColumns(std::size_t count);

    // Bytes written for the rows and the prefixes, in chunks and apart; bytes left behind in
    // the chunks are counted until the chunks are given back.
    std::size_t HeldBytes() const { return chunkBytes_ + apartBytes_; }
    // Chunks allocated, emptied ones not yet given back included.
    std::size_t Chunks() const { return chunks_.size(); }

private:
    struct Chunk {
        ChunkBytes bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // Where a row's or a prefix's bytes are, and their shape (see grid_row_bytes.h).
    struct Span {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t shape = 0;
    };
    // The chunk number of a row whose bytes lie apart.
    static constexpr std::uint32_t kApart = UINT32_MAX;
    struct Prefix {
        Span span;
        // The rows when it was added: only rows from there on can share it.
        std::size_t firstRow = 0;
    };

    const char* BytesOf(const Span& span, std::size_t row) const;
    char* BytesOf(const Span& span, std::size_t row);
    grid_row::RowView ViewOf(std::size_t row) const;
    grid_row::RowView PrefixView(std::uint32_t prefix) const;
    // The cells of a row's prefix; 0 for a row sharing none.
    std::size_t SharedCells(const grid_row::RowView& view) const;
    std::string_view CellView(std::size_t column, std::size_t row) const;
    // The first `count` cells of a row, empty ones past its last.
    std::vector<std::string_view> TextsOf(std::size_t row, std::size_t count) const;
    // Lays `row` out anew holding `own` after `prefix`. When no room can be had the row is left
    // as it was.
    void Rewrite(std::size_t row, std::span<const std::string_view> own, std::optional<std::uint32_t> prefix);
    // Shortens `span`, the bytes of `row` or of a prefix, to its first `count` own cells.
    void KeepLeading(Span& span, std::size_t row, std::size_t count);

    // Whether `span` holds the last bytes of the chunks.
    bool EndsChunks(const Span& span) const;
    // Room for `size` bytes at the end of the last chunk, counting the bytes of `leaving` when
    // they end it; a new chunk when there is none.
    void MakeRoom(std::size_t size, const Span& leaving);
    // `size` bytes after every other row; `shape` is carried into the span.
    Span Reserve(std::size_t size, std::uint32_t shape);
    // Gives back `size` bytes at `offset` of a chunk when they end the chunks; else they are
    // left behind until the chunks are given back.
    void Release(std::uint32_t chunk, std::size_t offset, std::size_t size);
    void Forget(const Span& span, std::size_t row);
    void DropEmptyTailChunks();
    // When no row and no prefix holds a byte of the chunks, every chunk goes.
    void GiveBackUnusedChunks();

    std::size_t maxChunkBytes_;
    std::vector<Chunk> chunks_;
    // A deque, so that a million rows never move as one block.
    std::deque<Span> rows_;
    std::vector<Prefix> prefixes_;
    // The bytes of the changed rows that are not the last, by row.
    std::map<std::size_t, std::string> apart_;
    std::size_t chunkBytes_ = 0;
    std::size_t leftBehind_ = 0;
    std::size_t apartBytes_ = 0;
};
