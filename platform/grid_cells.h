#pragma once

#include "platform/grid_cells_memory.h"
#include "platform/grid_row_bytes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The texts of a string grid, stored compactly so that a million rows stay cheap. Rows live in
// chunks of bytes that are never moved or regrown while rows are added; a row never straddles
// two chunks. An appended row whose leading cells repeat those of the row above (as the rows of
// one street repeat its district, office and street) refers to the row that holds them instead
// of copying them, when that is smaller; every cell is still found in one or two steps. A row
// may hold fewer cells than the grid has columns; the missing ones are empty. A rewritten row
// moves to the end and leaves its old bytes behind, which are reclaimed once they outweigh the
// live bytes; rows dropped from the end give their bytes and emptied chunks back at once.
class GridCells {
public:
    // Chunks start small, so that a grid of a few rows stays small, and each new one is twice
    // the last up to `maxChunkBytes`. A row longer than the next chunk gets a chunk of its own.
    static constexpr std::size_t kFirstChunkBytes = 16 * 1024;
    explicit GridCells(std::size_t maxChunkBytes = kHugePageBytes) : maxChunkBytes_(maxChunkBytes) {}
    // The most rows that take cells from one row: a write to that row first hands its cells to
    // them, so this bounds its work. A row past them starts a run of its own.
    static constexpr std::size_t kMostTakers = 255;
    static_assert(kMostTakers <= grid_row::kMaxLinkDistance);

    std::size_t Rows() const { return rows_.size(); }
    // Grows with empty rows or drops rows from the end.
    void SetRows(std::size_t count);
    // Adds one row below the last, holding `cells` in column order.
    void AppendRow(std::span<const std::string> cells);
    std::string Cell(std::size_t column, std::size_t row) const;
    void Set(std::size_t column, std::size_t row, std::string_view text);
    // Forgets every cell of column `count` and beyond.
    void KeepColumns(std::size_t count);

    // Bytes written for the rows, old bytes not yet reclaimed included; the unused tail of a
    // chunk that a row did not fit into is not counted.
    std::size_t ArenaBytes() const { return arenaBytes_; }
    // Chunks allocated, emptied ones not yet given back included.
    std::size_t Chunks() const { return chunks_.size(); }

private:
    struct Chunk {
        ChunkBytes bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // Where a row's bytes are, and their shape (see grid_row_bytes.h).
    struct Span {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t shape = 0;
    };

    const char* RowBytes(const Span& span) const;
    char* RowBytes(const Span& span);
    grid_row::RowView ViewOf(std::size_t row) const;
    std::string_view CellView(std::size_t column, std::size_t row) const;
    // The first `count` cells of a row, empty ones past its last.
    std::vector<std::string_view> TextsOf(std::size_t row, std::size_t count) const;

    // What a row appended now would take from the rows above: nothing, or the leading cells it
    // repeats of the row that the last row takes its cells from (or of the last row itself).
    grid_row::Link LinkFor(std::span<const std::string> cells) const;
    // Whether rows below take cells from `row`.
    bool Lends(std::size_t row) const;
    // Before `row` changes: the row below it gets its own copy of every cell, and the other
    // rows that took cells from `row` take them from that one.
    void HandOver(std::size_t row);
    // Lays `row` out anew holding `texts`, the first `link.cells` of them lent by the row
    // `link.distance` up. When no room can be had the row is left as it was.
    void Rewrite(std::size_t row, std::span<const std::string_view> texts, const grid_row::Link& link);

    // Room for `size` bytes at the end of the last chunk, counting the bytes of `leaving` when
    // they end it; a new chunk when there is none.
    void MakeRoom(std::size_t size, const Span& leaving);
    // `size` bytes after every other row; `shape` is carried into the span.
    Span Reserve(std::size_t size, std::uint32_t shape);
    // Gives back `size` bytes at `offset` of a chunk: to the last chunk when they end it, else
    // as garbage, so that only the last chunk ever grows again.
    void Release(std::uint32_t chunk, std::size_t offset, std::size_t size);
    void Forget(const Span& span);
    void DropEmptyTailChunks();
    void CompactIfWasteful();

    std::size_t maxChunkBytes_;
    std::vector<Chunk> chunks_;
    // A deque, so that a million rows never move as one block.
    std::deque<Span> rows_;
    std::size_t arenaBytes_ = 0;
    std::size_t garbage_ = 0;
};
