#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The parts of one fuzzing input, cut at each kPartSeparator: as many parts as asked, the
// last holding the rest; missing parts are empty.
inline constexpr std::string_view kPartSeparator = "#%#";
std::vector<std::span<const std::uint8_t>> SplitInput(std::span<const std::uint8_t> input, std::size_t parts);

// A command script: the bytes read in turn, zero once they run out.
class ScriptReader {
public:
    explicit ScriptReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return next_ >= bytes_.size(); }
    std::uint8_t Byte();
    // A number below `count` (count > 0).
    std::size_t Below(std::size_t count) { return Byte() % count; }
    // A text of up to `longest` bytes: its length first, then the bytes.
    std::string Text(std::size_t longest);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};
