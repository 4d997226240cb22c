#include "store/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteSurvivesARoundTripThroughUtf8)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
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
    for (const char* text : {"日本", "ä", "\xD0", "\xE2\x82", "\xFF", "a\xC0"}) {
        EXPECT_EQ(cp1251::FromUtf8(text), std::nullopt) << text;
    }
}
