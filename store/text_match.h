#pragma once

#include <string>
#include <string_view>

// How a searched-for text meets a stored one.
enum class TextMatch {
    // The whole stored text, byte for byte.
    Whole,
    // Anywhere in the stored text, with no regard to letter case (the Latin and Cyrillic
    // letters of Windows-1251, Ё with ё); a searched-for Е also meets a stored Ё, as people
    // often write Е for it, while a searched-for Ё meets only Ё.
    PartOfWord,
};

// A searched-for text (Windows-1251), ready to be met against many stored ones. An empty one
// meets every stored text.
class SoughtText {
public:
    SoughtText() = default;
    SoughtText(const std::string& text, TextMatch how);

    bool IsEmpty() const { return text_.empty(); }
    bool Meets(std::string_view stored) const;

private:
    // Lower case when the match is PartOfWord.
    std::string text_;
    TextMatch how_ = TextMatch::Whole;
};
