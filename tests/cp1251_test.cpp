/*
 * Pins down the conversion between Windows-1251 bytes and UTF-8. Going to UTF-8 accepts each of
 * the 256 bytes, while the way back gives nullopt both for characters outside the code page and
 * for malformed input.
 */
#include "store/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteSurvivesARoundTripThroughUtf8)
{
    std::string all;
    // An int counter, since an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    // Includes NUL, and 0x98, to which Windows-1251 assigns no character.
    EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(all)), all);
}

TEST(Cp1251, LettersMapToTheirCodePage)
{
    const struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"А", "\xC0"}, {"я", "\xFF"}, {"Ё", "\xA8"}, {"ё", "\xB8"}, {"№", "\xB9"}, {"€", "\x88"}, {"abc 12", "abc 12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1251::FromUtf8(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(cp1251::ToUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp1251, TextsItCannotHoldAreRefused)
{
    // The first two are valid UTF-8 outside the code page; "\xE2\x82" is the euro sign cut short.
    for (const char* text : {"日本", "ä", "\xD0", "\xE2\x82", "\xFF", "a\xC0"}) {
        EXPECT_EQ(cp1251::FromUtf8(text), std::nullopt) << text;
    }
}

// Forms a lenient decoder would read as another character: overlong encodings of "A", NUL
// and "/", surrogates encoded on their own, and code points past U+10FFFF.
TEST(Cp1251, OverlongFormsAndEncodedSurrogatesAreNotUtf8)
{
    const struct {
        std::string text;
        // Where the bad sequence starts, not the byte that proves it bad: 2 for
        // "ab\xF0\x80\x80\xAF".
        std::size_t invalidAt;
    } cases[] = {
        {"\xC1\x81", 0},         {"a\xC0\x80", 1},         {"\xE0\x80\xAF", 0},   {"ab\xF0\x80\x80\xAF", 2},
        {"\xED\xA0\x80", 0},     {"x\xED\xBF\xBF", 1},     {"\xF4\x90\x80\x80", 0}, {"\xC0\xAF", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invalidAt);
        EXPECT_EQ(cp1251::FromUtf8(c.text), std::nullopt);
        EXPECT_EQ(cp1251::InvalidUtf8At(c.text), c.invalidAt);
        EXPECT_EQ(cp1251::Utf8CharacterLength(c.text, c.invalidAt), 0u);
    }
    // The shortest forms next to them are whole characters.
    for (const char* text : {"\xC2\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
        // Range edges: U+0080, U+0800, U+D7FF, U+E000, U+10000, U+10FFFF.
        EXPECT_EQ(cp1251::InvalidUtf8At(text), std::nullopt) << text;
        EXPECT_EQ(cp1251::Utf8CharacterLength(text, 0), std::string(text).size()) << text;
    }
}
