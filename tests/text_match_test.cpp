#include "store/text_match.h"
#include "tests/store_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SoughtText, MeetsAsItsMatchSays)
{
    struct Case {
        const char* sought;
        const char* stored;
        bool whole;
        bool part;
    };
    // UTF-8 here; the texts are met as the records hold them, in Windows-1251.
    const Case cases[] = {
        {"Ленина", "Ленина", true, true},
        {"Лен", "Ленина", false, true},
        {"ленина", "Ленина", false, true},
        {"НИН", "ул. Ленина", false, true},
        {"ленина", "Ленинградская", false, false},
        {"", "Ленина", false, true},
        // Case pairs beyond А-Я: Latin, Ё, and the other Cyrillic letters of the code page.
        {"lenin", "LENIN", false, true},
        {"ёлкина", "Ёлкина", false, true},
        {"ЇЖАК", "їжак", false, true},
        {"ґанок", "Ґанок", false, true},
        {"ўсход", "Ўсход", false, true},
        // A sought Е meets a stored Ё; a sought Ё meets only Ё.
        {"елкина", "Ёлкина", false, true},
        {"Е", "ё", false, true},
        {"ё", "е", false, false},
        // The sought text must lie whole inside the stored one.
        {"Ленинаа", "Ленина", false, false},
        {"1а", "11а", false, true},
        {"1а", "1", false, false},
    };
    for (const Case& test : cases) {
        const std::string sought = W(test.sought);
        const std::string stored = W(test.stored);
        EXPECT_EQ(SoughtText(sought, TextMatch::Whole).Meets(stored), test.whole) << test.sought << " / " << test.stored;
        EXPECT_EQ(SoughtText(sought, TextMatch::PartOfWord).Meets(stored), test.part)
            << test.sought << " / " << test.stored;
    }
}

TEST(SoughtText, EveryCapitalOfTheCodePageMeetsItsSmallLetterAndNoOtherLetter)
{
    // Each Windows-1251 capital with its small letter, written out from the code page's table.
    const std::string capitals = W("ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЂЃЉЊЌЋЏЎЈҐЄЇІЅ");
    const std::string smalls = W("abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюяђѓљњќћџўјґєїіѕ");
    ASSERT_EQ(capitals.size(), smalls.size());
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        const SoughtText sought(std::string(1, capitals[i]), TextMatch::PartOfWord);
        EXPECT_TRUE(sought.Meets(std::string(1, smalls[i]))) << i;
        EXPECT_TRUE(sought.Meets(std::string(1, capitals[i]))) << i;
        for (std::size_t other = 0; other < smalls.size(); ++other) {
            const bool yeMeetsYo = capitals[i] == W("Е")[0] && smalls[other] == W("ё")[0];
            if (other != i && !yeMeetsYo) {
                EXPECT_FALSE(sought.Meets(std::string(1, smalls[other]))) << i << " " << other;
            }
        }
    }
}

} // namespace
