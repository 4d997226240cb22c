/*
 * Compares a searched-for text with stored ones byte by byte in Windows-1251, where one byte is
 * one letter. Case is folded through a table built at compile time: the sought text once, in the
 * constructor, and each stored byte as it is compared. Whole matching bypasses the table, so there
 * case and Ё count.
 */
#include "store/text_match.h"

#include <array>
#include <cstdint>

namespace {

constexpr unsigned char kCyrillicYo = 0xB8;
constexpr unsigned char kCyrillicYe = 0xE5;

// Every Windows-1251 byte in lower case: A-Z, А-Я, and the capitals of 0x80-0xBF that have
// a small letter there.
constexpr std::array<unsigned char, 256> MakeLowerCase()
{
    std::array<unsigned char, 256> lower{};
    for (int byte = 0; byte < 256; ++byte) {
        // Each byte starts as itself, so digits, signs and small letters pass through unchanged.
        lower[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(byte);
    }
    for (int byte = 'A'; byte <= 'Z'; ++byte) {
        lower[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(byte - 'A' + 'a');
    }
    // The small letters lie 0x20 above their capitals: 0xC5 (Е) becomes 0xE5, and the last, 0xDF,
    // becomes 0xFF, still within a byte.
    for (int byte = 0xC0; byte <= 0xDF; ++byte) {
        lower[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(byte + 0x20);
    }
    // Ђ ђ, Ѓ ѓ, Љ љ, Њ њ, Ќ ќ, Ћ ћ, Џ џ, Ў ў, Ј ј, Ґ ґ, Ё ё, Є є, Ї ї, І і, Ѕ ѕ.
    constexpr std::array<std::array<unsigned char, 2>, 15> pairs = {{{0x80, 0x90},
                                                                     {0x81, 0x83},
                                                                     {0x8A, 0x9A},
                                                                     {0x8C, 0x9C},
                                                                     {0x8D, 0x9D},
                                                                     {0x8E, 0x9E},
                                                                     {0x8F, 0x9F},
                                                                     {0xA1, 0xA2},
                                                                     {0xA3, 0xBC},
                                                                     {0xA5, 0xB4},
                                                                     {0xA8, 0xB8},
                                                                     {0xAA, 0xBA},
                                                                     {0xAF, 0xBF},
                                                                     {0xB2, 0xB3},
                                                                     {0xBD, 0xBE}}};
    // Listed one by one because the distance varies: 0x81 goes to 0x83, but 0xA8 to 0xB8.
    for (const auto& [capital, small] : pairs) {
        lower[capital] = small;
    }
    return lower;
}

constexpr std::array<unsigned char, 256> kLowerCase = MakeLowerCase();

// The cast keeps the index within 0 to 255; where char is signed, a Cyrillic byte would otherwise
// be a negative index.
unsigned char Lower(char byte) { return kLowerCase[static_cast<unsigned char>(byte)]; }

// Whether a lower-case sought letter meets a stored one.
bool LetterMeets(unsigned char sought, char stored)
{
    const unsigned char lower = Lower(stored);
    // One-way: sought 0xE5 meets a stored 0xA8, which folds to 0xB8, but sought 0xB8 does not meet
    // a stored 0xE5.
    return sought == lower || (sought == kCyrillicYe && lower == kCyrillicYo);
}

} // namespace

SoughtText::SoughtText(const std::string& text, TextMatch how) : text_(text), how_(how)
{
    if (how_ == TextMatch::PartOfWord) {
        for (char& byte : text_) {
            byte = static_cast<char>(Lower(byte));
        }
    }
}

bool SoughtText::Meets(std::string_view stored) const
{
    if (how_ == TextMatch::Whole) {
        return stored == text_;
    }
    const std::size_t length = text_.size();
    if (length > stored.size()) {
        return false;
    }
    const auto* sought = reinterpret_cast<const unsigned char*>(text_.data());
    // Tries each start that leaves room for the whole text: 2 letters in 5 are tried at 0 to 3. An
    // empty text matches at once at 0, even in an empty stored one.
    for (std::size_t at = 0; at + length <= stored.size(); ++at) {
        std::size_t i = 0;
        while (i < length && LetterMeets(sought[i], stored[at + i])) {
            ++i;
        }
        if (i == length) {
            return true;
        }
    }
    return false;
}
