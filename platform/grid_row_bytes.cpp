#include "platform/grid_row_bytes.h"

#include <algorithm>

namespace grid_row {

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

} // namespace grid_row
