#pragma once

#include "platform/grid_cells_memory.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The texts of a string grid, stored compactly so that a million rows stay cheap. Rows live in
// chunks of bytes that are never moved or regrown while rows are added; a row never straddles
// two chunks. A row is its cells' end offsets, each of the same width (1, 2 or 4 bytes, the
// least that holds the row's text length), followed by the cells' texts in column order, so a
// cell is found without reading the cells before it. A row may hold fewer cells than the grid
// has columns; the missing ones are empty. A rewritten row moves to the end and leaves its old
// bytes behind, which are reclaimed once they outweigh the live bytes; rows dropped from the
// end give their bytes and emptied chunks back at once.
class GridCells {
public:
    // Chunks start small, so that a grid of a few rows stays small, and each new one is twice
    // the last up to `maxChunkBytes`. A row longer than the next chunk gets a chunk of its own.
    static constexpr std::size_t kFirstChunkBytes = 16 * 1024;
    explicit GridCells(std::size_t maxChunkBytes = kHugePageBytes) : maxChunkBytes_(maxChunkBytes) {}

    std::size_t Rows() const { return rows_.size(); }
    // Grows with empty rows or drops rows from the end.
    void SetRows(std::size_t count);
    // Adds one row below the last, holding `cells` in column order.
    void AppendRow(std::span<const std::string> cells);
    std::string Cell(std::size_t column, std::size_t row) const;
    void Set(std::size_t column, std::size_t row, std::string_view text);
    // Forgets every cell of column `count` and beyond.
    void KeepColumns(std::size_t count);

    // Bytes written for the texts, old bytes not yet reclaimed included; the unused tail of a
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
    // Where a row's bytes are and how they are laid out: `shape` is the cell count shifted
    // left by two, below it the log2 of the end offsets' width.
    struct Span {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t shape = 0;
    };

    const char* RowBytes(const Span& span) const;
    char* RowBytes(const Span& span);
    std::size_t RowSize(const Span& span) const;
    // Room for `size` bytes after every other row; `shape` is carried into the span.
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
