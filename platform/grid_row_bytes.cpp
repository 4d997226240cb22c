/*
 * Shortens an encoded row in place: the kept end offsets stay put and the kept texts slide down
 * behind them.
 */
#include "platform/grid_row_bytes.h"

namespace grid_row {

RowLayout KeepLeading(char* row, std::uint32_t shape, std::size_t count)
{
    const RowView view(row, shape);
    const bool prefixed = PrefixedOf(shape);
    if (count == 0 && !prefixed) {
        return {};
    }
    const unsigned widthLog2 = WidthLog2Of(shape);
    char* ends = row + (prefixed ? kPrefixWordBytes : 0);
    // Fewer end offsets of the same width, then the kept texts.
    const std::size_t keptText = count == 0 ? 0 : EndAt(ends, widthLog2, count - 1);
    // The ranges may overlap, hence memmove: with one-byte ends, cutting ab, c, def to two cells
    // moves three bytes from offset 3 to 2.
    std::memmove(ends + (count << widthLog2), ends + (view.OwnCells() << widthLog2), keptText);
    return {.shape = static_cast<std::uint32_t>(count << 3 | (shape & 7u)),
            .size = (prefixed ? kPrefixWordBytes : 0) + (count << widthLog2) + keptText};
}

} // namespace grid_row
