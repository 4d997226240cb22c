#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// House numbers one after the other in one buffer: a million of them cost two allocations that
// grow, not a million.
class NumberList {
public:
    std::size_t Size() const { return ends_.size(); }
    std::string_view At(std::size_t at) const
    {
        const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
        return std::string_view(text_).substr(begin, ends_[at] - begin);
    }

    void Add(std::string_view number)
    {
        text_.append(number);
        ends_.push_back(text_.size());
    }
    // Adds every number of `other` after these.
    void Append(const NumberList& other)
    {
        const std::size_t base = text_.size();
        text_.append(other.text_);
        for (const std::size_t end : other.ends_) {
            ends_.push_back(base + end);
        }
    }
    // Empty; the memory stays for the next numbers.
    void Clear()
    {
        text_.clear();
        ends_.clear();
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};
