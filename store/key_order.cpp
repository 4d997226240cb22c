/*
 * Compares two keys byte by byte and lets length decide only when the shared part is equal.
 */
#include "store/key_order.h"

#include <algorithm>

int CompareKeys(std::string_view left, std::string_view right)
{
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        // Plain char may be signed; unconverted, byte 0x80 would sort before 'A'.
        const auto a = static_cast<unsigned char>(left[i]);
        const auto b = static_cast<unsigned char>(right[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}
