/*
 * Keeps a grid's texts row by row as encoded bytes packed into chunks, where rows can share their
 * leading cells through a prefix stored once. A span tells where the bytes of a row or prefix lie:
 * in a chunk, or apart in a map keyed by row number; shape 0 means there are none. New bytes go
 * only at the end of the last chunk. Bytes given up elsewhere are just counted in leftBehind_, and
 * the chunks are freed once that count reaches chunkBytes_.
 */
#include "platform/grid_cells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

using grid_row::RowLayout;
using grid_row::RowView;

void GridCells::SetRows(std::size_t count)
{
    // Dropped from the last row backwards, each with the prefixes added just before it, so that
    // bytes ending the chunks go back. Only rows from a prefix's first row on can share it, so
    // the rows kept keep theirs.
    for (std::size_t row = rows_.size(); row > count; --row) {
        Forget(rows_[row - 1], row - 1);
        // A prefix added when there were 5 rows has firstRow 5 and goes together with row 5, the
        // first that can use it. Its bytes were reserved before that row's, so the row has to be
        // forgotten first for both to come off the end.
        while (!prefixes_.empty() && prefixes_.back().firstRow >= row - 1) {
            Forget(prefixes_.back().span, 0);
            prefixes_.pop_back();
        }
        DropEmptyTailChunks();
    }
    // When the grid grows, the new rows get default spans and take no chunk bytes.
    rows_.resize(count);
    GiveBackUnusedChunks();
}

void GridCells::AppendRow(std::span<const std::string> cells)
{
    const RowLayout layout = grid_row::LayoutOf(cells, false);
    const Span span = Reserve(layout.size, layout.shape);
    grid_row::Encode(cells, std::nullopt, layout.shape, BytesOf(span, rows_.size()));
    rows_.push_back(span);
}

GridCells::PrefixId GridCells::AddPrefix(std::span<const std::string> cells)
{
    if (prefixes_.size() >= std::numeric_limits<PrefixId>::max()) {
        throw std::length_error("Too many grid prefixes");
    }
    const RowLayout layout = grid_row::LayoutOf(cells, false);
    const Span span = Reserve(layout.size, layout.shape);
    grid_row::Encode(cells, std::nullopt, layout.shape, BytesOf(span, 0));
    prefixes_.push_back({.span = span, .firstRow = rows_.size()});
    // An id is a position in prefixes_. SetRows removes prefixes only from the back, so the ids of
    // those kept stay right, but a removed prefix's id is given out again.
    return static_cast<PrefixId>(prefixes_.size() - 1);
}

void GridCells::AppendRow(PrefixId prefix, std::span<const std::string> rest)
{
    // Throws on an unknown id before bytes are reserved, so the grid is unchanged then.
    static_cast<void>(prefixes_.at(prefix));
    const RowLayout layout = grid_row::LayoutOf(rest, true);
    const Span span = Reserve(layout.size, layout.shape);
    grid_row::Encode(rest, prefix, layout.shape, BytesOf(span, rows_.size()));
    rows_.push_back(span);
}

std::size_t GridCells::PrefixCells(PrefixId prefix) const
{
    return grid_row::CellsOf(prefixes_.at(prefix).span.shape);
}

// A row out of range throws, while a column past the row's last cell reads as empty. The text is
// copied because a view into the row's bytes would not outlast a change to them.
std::string GridCells::Cell(std::size_t column, std::size_t row) const
{
    static_cast<void>(rows_.at(row));
    return std::string(CellView(column, row));
}

void GridCells::Set(std::size_t column, std::size_t row, std::string_view text)
{
    static_cast<void>(rows_.at(row));
    const RowView view = ViewOf(row);
    const std::size_t shared = SharedCells(view);
    const std::size_t cells = shared + view.OwnCells();
    // Cells past the row's end already read as empty, so writing an empty text there changes
    // nothing and must not lengthen the row.
    if (column >= cells ? text.empty() : CellView(column, row) == text) {
        return;
    }
    // Setting column 4 of a row with 2 cells makes 5 texts, with columns 2 and 3 left empty.
    std::vector<std::string_view> texts = TextsOf(row, std::max(cells, column + 1));
    texts[column] = text;
    // A change past the shared cells leaves the row sharing them; a change among them copies
    // them into the row, so that the prefix and the other rows sharing it keep theirs.
    if (view.Prefix() && column >= shared) {
        Rewrite(row, std::span<const std::string_view>(texts).subspan(shared), view.Prefix());
    } else {
        Rewrite(row, texts, std::nullopt);
    }
    GiveBackUnusedChunks();
}

void GridCells::KeepColumns(std::size_t count)
{
    // The rows first, while their prefixes still hold the cells they had.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const RowView view = ViewOf(row);
        const std::size_t shared = SharedCells(view);
        if (shared + view.OwnCells() <= count) {
            continue;
        }
        if (count == 0) {
            Forget(rows_[row], row);
            rows_[row] = Span{};
            continue;
        }
        // With 2 shared and 3 own cells, a count of 4 keeps 2 own cells. A count of 1 keeps none,
        // and the loop below then cuts the prefix itself to 1.
        KeepLeading(rows_[row], row, count > shared ? count - shared : 0);
    }
    // Each prefix is cut once for all the rows that share it.
    for (Prefix& prefix : prefixes_) {
        if (grid_row::CellsOf(prefix.span.shape) > count) {
            KeepLeading(prefix.span, 0, count);
        }
    }
    GiveBackUnusedChunks();
}

const char* GridCells::BytesOf(const Span& span, std::size_t row) const
{
    if (span.shape == 0) {
        return nullptr;
    }
    return span.chunk == kApart ? apart_.find(row)->second.data() : chunks_[span.chunk].bytes.get() + span.offset;
}

char* GridCells::BytesOf(const Span& span, std::size_t row)
{
    // The bytes belong to this object, which is not const here, so writing through the pointer is
    // allowed.
    return const_cast<char*>(std::as_const(*this).BytesOf(span, row));
}

RowView GridCells::ViewOf(std::size_t row) const { return {BytesOf(rows_[row], row), rows_[row].shape}; }

RowView GridCells::PrefixView(std::uint32_t prefix) const
{
    // A prefix never lies apart, so the row number, which BytesOf needs only to search apart_,
    // does not matter.
    const Span& span = prefixes_[prefix].span;
    return {BytesOf(span, 0), span.shape};
}

std::size_t GridCells::SharedCells(const RowView& view) const
{
    return view.Prefix() ? grid_row::CellsOf(prefixes_[*view.Prefix()].span.shape) : 0;
}

std::string_view GridCells::CellView(std::size_t column, std::size_t row) const
{
    const RowView view = ViewOf(row);
    const std::size_t shared = SharedCells(view);
    if (column < shared) {
        return PrefixView(*view.Prefix()).Own(column);
    }
    // With 2 shared cells, column 3 is the row's own cell 1.
    column -= shared;
    return column < view.OwnCells() ? view.Own(column) : std::string_view();
}

std::vector<std::string_view> GridCells::TextsOf(std::size_t row, std::size_t count) const
{
    std::vector<std::string_view> texts(count);
    const RowView view = ViewOf(row);
    const std::size_t shared = std::min(count, SharedCells(view));
    if (shared > 0) {
        const RowView prefix = PrefixView(*view.Prefix());
        for (std::size_t column = 0; column < shared; ++column) {
            texts[column] = prefix.Own(column);
        }
    }
    const std::size_t own = std::min(count - shared, view.OwnCells());
    for (std::size_t column = 0; column < own; ++column) {
        texts[shared + column] = view.Own(column);
    }
    return texts;
}

// Replaces a row's own cells. The last row, if it has no bytes or they end the chunks, is laid
// down again at that end; another row moves apart, where later changes replace its string and
// leave no further gaps in the chunks.
void GridCells::Rewrite(std::size_t row, std::span<const std::string_view> own, std::optional<std::uint32_t> prefix)
{
    // Laid out aside first: the texts may lie in the row's own bytes or in the bytes it leaves.
    const RowLayout layout = grid_row::LayoutOf(own, prefix.has_value());
    std::string bytes(layout.size, '\0');
    grid_row::Encode(own, prefix, layout.shape, bytes.data());
    Span& span = rows_[row];
    if (row + 1 == rows_.size() && (span.shape == 0 || EndsChunks(span))) {
        // Room is made while the row still has its old bytes, so a failed allocation leaves it as
        // it was. Reserve then finds enough room and allocates nothing.
        MakeRoom(layout.size, span);
        Forget(span, row);
        span = Reserve(layout.size, layout.shape);
        if (!bytes.empty()) { // a row without bytes has no place to copy to
            std::memcpy(BytesOf(span, row), bytes.data(), bytes.size());
        }
        return;
    }
    if (span.chunk == kApart && span.shape != 0) {
        std::string& held = apart_.find(row)->second;
        apartBytes_ = apartBytes_ - held.size() + bytes.size();
        held = std::move(bytes);
    } else {
        apartBytes_ += apart_.emplace(row, std::move(bytes)).first->second.size();
        Forget(span, row);
    }
    span = {.chunk = kApart, .offset = 0, .shape = layout.shape};
}

void GridCells::KeepLeading(Span& span, std::size_t row, std::size_t count)
{
    // A row with a prefix keeps its bytes even without own cells, since they tell which prefix it
    // shares.
    if (count == 0 && !grid_row::PrefixedOf(span.shape)) {
        Forget(span, row);
        span = Span{};
        return;
    }
    // Measured before the cut, because the size is read from the bytes and shape that the cut
    // replaces.
    const std::size_t oldSize = RowView(BytesOf(span, row), span.shape).Size();
    const RowLayout kept = grid_row::KeepLeading(BytesOf(span, row), span.shape, count);
    if (span.chunk == kApart) {
        apart_.find(row)->second.resize(kept.size);
        apartBytes_ -= oldSize - kept.size;
    } else {
        // A row of 40 bytes at offset 100 cut to 25 releases the 15 bytes from offset 125.
        Release(span.chunk, span.offset + kept.size, oldSize - kept.size);
    }
    span.shape = kept.shape;
}

// Tells whether nothing lies behind the span, so that its place can be used again. Spans held
// apart are ruled out before BytesOf is called, so row 0 is as good as another.
bool GridCells::EndsChunks(const Span& span) const
{
    return span.shape != 0 && span.chunk != kApart && span.chunk + 1u == chunks_.size() &&
           span.offset + RowView(BytesOf(span, 0), span.shape).Size() == chunks_.back().used;
}

void GridCells::MakeRoom(std::size_t size, const Span& leaving)
{
    std::size_t room = chunks_.empty() ? 0 : chunks_.back().capacity - chunks_.back().used;
    if (EndsChunks(leaving)) {
        // The bytes about to leave count as room: with capacity 128, used 100 and the span at
        // offset 60, there are 28 + 40 = 68.
        room += chunks_.back().used - leaving.offset;
    }
    if (size == 0 || room >= size) {
        return;
    }
    const std::size_t next = chunks_.empty() ? kFirstChunkBytes : 2 * chunks_.back().capacity;
    // Chunks double up to maxChunkBytes_, but a larger row still gets a chunk that holds it whole.
    // Older chunks are not copied, so their bytes stay where they are.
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
    chunkBytes_ += size;
    return span;
}

void GridCells::Release(std::uint32_t chunk, std::size_t offset, std::size_t size)
{
    Chunk& holder = chunks_[chunk];
    // Only the end of the last chunk can shrink. Elsewhere the bytes stay in chunkBytes_ and are
    // counted in leftBehind_ as well.
    if (chunk + 1u == chunks_.size() && offset + size == holder.used) {
        holder.used = offset;
        chunkBytes_ -= size;
    } else {
        leftBehind_ += size;
    }
}

// Gives up the bytes but leaves the span as it is, so the caller must replace or drop it;
// forgetting it twice would spoil the counts.
void GridCells::Forget(const Span& span, std::size_t row)
{
    if (span.shape == 0) {
        return;
    }
    if (span.chunk == kApart) {
        const auto apart = apart_.find(row);
        apartBytes_ -= apart->second.size();
        apart_.erase(apart);
        return;
    }
    Release(span.chunk, span.offset, RowView(BytesOf(span, row), span.shape).Size());
}

void GridCells::DropEmptyTailChunks()
{
    // Once an emptied chunk is gone, the one before it is last and can shrink in its turn.
    while (!chunks_.empty() && chunks_.back().used == 0) {
        chunks_.pop_back();
    }
}

void GridCells::GiveBackUnusedChunks()
{
    // Equal counts mean that no span uses chunk bytes. Rows held apart are not affected.
    if (leftBehind_ == chunkBytes_) {
        chunks_.clear();
        chunkBytes_ = 0;
        leftBehind_ = 0;
    }
}
