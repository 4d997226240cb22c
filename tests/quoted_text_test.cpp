/*
 * Checks that text put in quotes for a message shows control bytes and malformed UTF-8 as visible
 * escapes and leaves readable text alone, both in the quoting functions and in an error message
 * built with them.
 */
#include "store/quoted_text.h"
#include "store/selection.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedText, ControlBytesAndBrokenUtf8AreShownAsEscapes)
{
    const struct {
        std::string utf8;
        const char* shown;
    } cases[] = {
        {"", "\"\""},
        {"Мира 5", "\"Мира 5\""},
        {std::string("a\0b", 3), "\"a\\0b\""},
        {"\x01\x1b[31m\x7f", "\"\\x01\\x1b[31m\\x7f\""},
        {"tab\there\nline", "\"tab\\x09here\\x0aline\""},
        {"\xC2\x98", "\"\\u0098\""},
        {"\xC2\xA0\xC2\xAB", "\"\xC2\xA0\xC2\xAB\""},
        {"a\xC0\x80", "\"a\\xc0\\x80\""},
        {"\xD0", "\"\\xd0\""},
        {"say \"hi\" \\ bye", "\"say \"hi\" \\ bye\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuotedText(c.utf8), c.shown);
    }
    EXPECT_EQ(QuotedName(std::string("\xC0\0\x98", 3)), "\"А\\0\\u0098\"");
}

// A message is a C string on its way out: a NUL in a name would end it there.
TEST(QuotedText, ASelectionMessageWithANulInTheNameIsWhole)
{
    // The explicit length keeps the bytes after the NUL in the name.
    const SelectionMismatch mismatch(std::string("\xC0\0\xC1", 3));
    const std::string message = mismatch.what();
    EXPECT_NE(message.find("\"А\\0Б\""), std::string::npos) << message;
    EXPECT_NE(message.find("выберите запись в списке заново."), std::string::npos) << message;
}

} // namespace
