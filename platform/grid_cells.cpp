#include "platform/grid_cells.h"

#include <algorithm>
#include <cstring>
#include <new>

using grid_row::Link;
using grid_row::RowLayout;
using grid_row::RowView;

namespace {

// Bytes of old rows that may lie unused before they are worth a compaction.
constexpr std::size_t kTolerableGarbage = 64 * 1024;

} // namespace

void GridCells::SetRows(std::size_t count)
{
    // Dropped from the last row backwards, so rows at a chunk's end give their bytes back. A row
    // only takes cells from rows above it, so the rows kept keep theirs.
    for (std::size_t row = rows_.size(); row > count; --row) {
        Forget(rows_[row - 1]);
        DropEmptyTailChunks();
    }
    rows_.resize(count);
    CompactIfWasteful();
}

void GridCells::AppendRow(std::span<const std::string> cells)
{
    Link link = LinkFor(cells);
    RowLayout layout = grid_row::LayoutOf(cells, Link{});
    if (link.cells > 0) {
        const RowLayout linked = grid_row::LayoutOf(cells.subspan(link.cells), link);
        if (linked.size < layout.size) {
            layout = linked;
        } else {
            link = {};
        }
    }
    const Span span = Reserve(layout.size, layout.shape);
    grid_row::Encode(cells.subspan(link.cells), link, layout.shape, RowBytes(span));
    rows_.push_back(span);
}

std::string GridCells::Cell(std::size_t column, std::size_t row) const
{
    if (column >= grid_row::CellsOf(rows_.at(row).shape)) {
        return {};
    }
    return std::string(CellView(column, row));
}

void GridCells::Set(std::size_t column, std::size_t row, std::string_view text)
{
    const std::size_t cells = grid_row::CellsOf(rows_.at(row).shape);
    if (column >= cells ? text.empty() : CellView(column, row) == text) {
        return;
    }
    if (Lends(row)) {
        HandOver(row);
    }
    std::vector<std::string_view> texts = TextsOf(row, std::max(cells, column + 1));
    texts[column] = text;
    // A row keeps taking cells from the same row, those before the changed one, so that the
    // rows taking cells from one row stay side by side.
    Link link = ViewOf(row).LinkOf();
    link.cells = std::min(link.cells, column);
    Rewrite(row, texts, link);
    CompactIfWasteful();
}

void GridCells::KeepColumns(std::size_t count)
{
    for (Span& span : rows_) {
        if (grid_row::CellsOf(span.shape) <= count) {
            continue;
        }
        if (count == 0) {
            Forget(span);
            span = Span{};
            continue;
        }
        const std::size_t oldSize = RowView(RowBytes(span), span.shape).Size();
        const RowLayout kept = grid_row::KeepLeading(RowBytes(span), span.shape, count);
        Release(span.chunk, span.offset + kept.size, oldSize - kept.size);
        span.shape = kept.shape;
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

RowView GridCells::ViewOf(std::size_t row) const { return {RowBytes(rows_[row]), rows_[row].shape}; }

std::string_view GridCells::CellView(std::size_t column, std::size_t row) const
{
    const RowView view = ViewOf(row);
    const Link& link = view.LinkOf();
    // The lending row holds all its cells itself.
    return column < link.cells ? ViewOf(row - link.distance).Own(column) : view.Own(column - link.cells);
}

std::vector<std::string_view> GridCells::TextsOf(std::size_t row, std::size_t count) const
{
    std::vector<std::string_view> texts(count);
    const std::size_t cells = std::min(count, grid_row::CellsOf(rows_[row].shape));
    for (std::size_t column = 0; column < cells; ++column) {
        texts[column] = CellView(column, row);
    }
    return texts;
}

Link GridCells::LinkFor(std::span<const std::string> cells) const
{
    if (rows_.empty() || rows_.back().shape == 0) {
        return {};
    }
    const RowView last(RowBytes(rows_.back()), rows_.back().shape);
    const std::size_t lentToLast = last.LinkOf().cells;
    const std::size_t distance = last.LinkOf().distance + 1;
    if (distance > kMostTakers) {
        return {};
    }
    const RowView lender = distance == 1 ? last : ViewOf(rows_.size() - distance);
    const std::size_t most = std::min({cells.size(), lender.OwnCells(), grid_row::kMaxLentCells});
    std::size_t same = 0;
    while (same < most && lender.Own(same) == cells[same]) {
        ++same;
    }
    // A row that repeats more of the row above than of that row's lender starts a run of its
    // own: the rows below it likely repeat as much (the second house of a street, after the
    // first shared only the district and office with the street before).
    if (distance > 1 && same >= lentToLast) {
        std::size_t sameAsLast = lentToLast;
        while (sameAsLast < cells.size() && sameAsLast - lentToLast < last.OwnCells() &&
               last.Own(sameAsLast - lentToLast) == cells[sameAsLast]) {
            ++sameAsLast;
        }
        if (sameAsLast > same) {
            return {};
        }
    }
    return {.distance = distance, .cells = same};
}

bool GridCells::Lends(std::size_t row) const
{
    return row + 1 < rows_.size() && ViewOf(row + 1).LinkOf().distance == 1;
}

void GridCells::HandOver(std::size_t row)
{
    // The rows taking cells from `row` lie right below it, one after another.
    const std::size_t heir = row + 1;
    const std::size_t heirLent = ViewOf(heir).LinkOf().cells;
    Rewrite(heir, TextsOf(heir, grid_row::CellsOf(rows_[heir].shape)), Link{});
    for (std::size_t taker = heir + 1; taker < rows_.size() && ViewOf(taker).LinkOf().distance == taker - row;
         ++taker) {
        const Link link = ViewOf(taker).LinkOf();
        // The heir's first cells are those `row` lent it; past them the taker needs its own.
        const Link moved{.distance = taker - heir, .cells = std::min(link.cells, heirLent)};
        if (moved.cells == link.cells) {
            grid_row::PutLink(RowBytes(rows_[taker]), moved);
        } else {
            Rewrite(taker, TextsOf(taker, grid_row::CellsOf(rows_[taker].shape)), moved);
        }
    }
}

void GridCells::Rewrite(std::size_t row, std::span<const std::string_view> texts, const Link& link)
{
    // Laid out aside first: the texts may lie in the row's own bytes.
    const auto own = texts.subspan(link.cells);
    const RowLayout layout = grid_row::LayoutOf(own, link);
    std::string rowBytes(layout.size, '\0');
    grid_row::Encode(own, link, layout.shape, rowBytes.data());
    Span& span = rows_[row];
    MakeRoom(layout.size, span);
    Forget(span);
    span = Reserve(layout.size, layout.shape);
    if (!rowBytes.empty()) {
        std::memcpy(RowBytes(span), rowBytes.data(), rowBytes.size());
    }
}

void GridCells::MakeRoom(std::size_t size, const Span& leaving)
{
    std::size_t room = chunks_.empty() ? 0 : chunks_.back().capacity - chunks_.back().used;
    if (leaving.shape != 0 && leaving.chunk + 1u == chunks_.size() &&
        leaving.offset + RowView(RowBytes(leaving), leaving.shape).Size() == chunks_.back().used) {
        room += chunks_.back().used - leaving.offset;
    }
    if (size == 0 || room >= size) {
        return;
    }
    const std::size_t next = chunks_.empty() ? kFirstChunkBytes : 2 * chunks_.back().capacity;
    const std::size_t capacity = std::max(std::min(next, maxChunkBytes_), size);
    chunks_.push_back({.bytes = AllocateChunk(capacity), .capacity = capacity, .used = 0});
}

GridCells::Span GridCells::Reserve(std::size_t size, std::uint32_t shape)
{
    if (shape == 0) {
        return {};
    }
    MakeRoom(size, Span{});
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
        Release(span.chunk, span.offset, RowView(RowBytes(span), span.shape).Size());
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
    // The rows are laid out anew aside and put in place only once all of them fit, so that
    // memory running out halfway leaves every row where it was, garbage and all, and never a row
    // pointing into a chunk that is gone. Rows take cells from others by their distance in
    // rows, so moving their bytes breaks no link.
    GridCells compacted(maxChunkBytes_);
    std::vector<Span> moved;
    try {
        moved.reserve(rows_.size());
        for (const Span& span : rows_) {
            if (span.shape == 0) {
                moved.push_back(Span{});
                continue;
            }
            const std::size_t size = RowView(RowBytes(span), span.shape).Size();
            const Span to = compacted.Reserve(size, span.shape);
            std::memcpy(compacted.RowBytes(to), RowBytes(span), size);
            moved.push_back(to);
        }
    } catch (const std::bad_alloc&) {
        return; // a compaction only saves memory: the next change tries again
    }
    chunks_ = std::move(compacted.chunks_);
    arenaBytes_ = compacted.arenaBytes_;
    garbage_ = 0;
    std::copy(moved.begin(), moved.end(), rows_.begin());
}
