#include "platform/grid_row_bytes.h"

#include <algorithm>

namespace grid_row {

namespace {

Link ReadLink(const char* row)
{
    std::uint32_t word = 0;
    std::memcpy(&word, row, sizeof word);
    return {.distance = word >> 8, .cells = word & 0xFFu};
}

std::size_t EndAt(const char* ends, unsigned widthLog2, std::size_t index)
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

} // namespace

RowView::RowView(const char* row, std::uint32_t shape) : widthLog2_(WidthLog2Of(shape))
{
    if (shape == 0) {
        return;
    }
    if (LinkedOf(shape)) {
        link_ = ReadLink(row);
        row += kLinkBytes;
    }
    ownCells_ = CellsOf(shape) - link_.cells;
    ends_ = row;
    texts_ = row + (ownCells_ << widthLog2_);
}

std::size_t RowView::Size() const
{
    const std::size_t link = link_.distance == 0 ? 0 : kLinkBytes;
    return link + (ownCells_ << widthLog2_) + (ownCells_ == 0 ? 0 : EndAt(ownCells_ - 1));
}

std::size_t RowView::EndAt(std::size_t index) const { return grid_row::EndAt(ends_, widthLog2_, index); }

RowLayout KeepLeading(char* row, std::uint32_t shape, std::size_t count)
{
    const RowView view(row, shape);
    const bool linked = LinkedOf(shape);
    const unsigned widthLog2 = WidthLog2Of(shape);
    const Link link{.distance = view.LinkOf().distance, .cells = std::min(view.LinkOf().cells, count)};
    char* ends = row + (linked ? kLinkBytes : 0);
    // Fewer end offsets of the same width, then the kept texts.
    const std::size_t own = count - link.cells;
    const std::size_t keptText = own == 0 ? 0 : EndAt(ends, widthLog2, own - 1);
    std::memmove(ends + (own << widthLog2), ends + (view.OwnCells() << widthLog2), keptText);
    if (linked) {
        PutLink(row, link);
    }
    return {.shape = static_cast<std::uint32_t>(count << 3 | (shape & 7u)),
            .size = (linked ? kLinkBytes : 0) + (own << widthLog2) + keptText};
}

void PutLink(char* row, const Link& link)
{
    const auto word = static_cast<std::uint32_t>(link.distance << 8 | link.cells);
    std::memcpy(row, &word, sizeof word);
}

void PutEnd(char* ends, unsigned widthLog2, std::size_t index, std::size_t end)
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

} // namespace grid_row
