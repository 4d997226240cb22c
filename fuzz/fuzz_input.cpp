/*
 * Cuts a fuzzing input into parts at a separator and reads a part as a script of numbers and
 * texts. The parts and the reader refer to the input's own bytes, which must outlive them.
 */
#include "fuzz/fuzz_input.h"

#include <algorithm>

std::vector<std::span<const std::uint8_t>> SplitInput(std::span<const std::uint8_t> input, std::size_t parts)
{
    std::vector<std::span<const std::uint8_t>> result;
    while (result.size() + 1 < parts) {
        const auto end = std::search(input.begin(), input.end(), kPartSeparator.begin(), kPartSeparator.end());
        result.push_back(input.first(static_cast<std::size_t>(end - input.begin())));
        // For "ab#%#c" this is 2 + 3 = 5, leaving "c". With no separator left the part is the
        // whole input, and the minimum keeps subspan within it.
        const std::size_t skipped = std::min(input.size(), result.back().size() + kPartSeparator.size());
        input = input.subspan(skipped);
    }
    result.push_back(input);
    return result;
}

std::uint8_t ScriptReader::Byte() { return AtEnd() ? std::uint8_t{0} : bytes_[next_++]; }

std::string ScriptReader::Text(std::size_t longest)
{
    const std::size_t length = std::min<std::size_t>(Below(longest + 1), bytes_.size() - std::min(next_, bytes_.size()));
    std::string text(reinterpret_cast<const char*>(bytes_.data() + next_), length);
    next_ += length;
    return text;
}
