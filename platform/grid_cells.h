#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts of a string grid, stored compactly so that a million rows stay cheap: all rows live
// in one byte arena, each row as its cells in column order, every cell a length (7 bits per
// byte, high bit = more) followed by its bytes. A row may hold fewer cells than the grid has
// columns; the missing ones are empty. Rows rewritten away from the arena's end leave their old
// bytes behind, which are reclaimed once they outweigh the live bytes.
class GridCells {
public:
    std::size_t Rows() const { return rows_.size(); }
    // Grows with empty rows or drops rows from the end.
    void SetRows(std::size_t count);
    std::string Cell(std::size_t column, std::size_t row) const;
    void Set(std::size_t column, std::size_t row, std::string_view text);
    // Forgets every cell of column `count` and beyond.
    void KeepColumns(std::size_t count);

    // Bytes held for the texts, old bytes not yet reclaimed included.
    std::size_t ArenaBytes() const { return arena_.size(); }

private:
    struct Span {
        std::size_t offset = 0;
        std::uint32_t size = 0;
    };
    // Where one cell sits in its row's bytes: its length prefix starts at `start`, its text at
    // `text`. A row with fewer cells gives its end as `start`, and `absentBefore` counts the
    // cells missing before the one asked for.
    struct CellPlace {
        bool found = false;
        std::size_t start = 0;
        std::size_t text = 0;
        std::size_t length = 0;
        std::size_t absentBefore = 0;
    };

    CellPlace Find(const Span& span, std::size_t column) const;
    void Forget(Span& span);
    void CompactIfWasteful();

    std::string arena_;
    std::vector<Span> rows_;
    std::size_t garbage_ = 0;
};
