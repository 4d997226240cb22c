#include "cp1251_table.h"
#include "text_boundary.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <string>

struct TextCase {
    const char* utf8;
    std::string cp1251;
};

class TextBoundaryTable : public testing::TestWithParam<TextCase> {};

TEST_P(TextBoundaryTable, ConvertsBothWays)
{
    const QString text = QString::fromUtf8(GetParam().utf8);
    EXPECT_EQ(ToRecordText(text), GetParam().cp1251);
    EXPECT_EQ(cp1251_table::Encode(text), GetParam().cp1251);
    if (GetParam().cp1251.find('?') == std::string::npos) {
        EXPECT_EQ(FromRecordText(GetParam().cp1251), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextBoundaryTable,
    testing::Values(TextCase{"", ""}, TextCase{"Lenina 5", "Lenina 5"},
                    TextCase{"Ёлка ёж", "\xA8\xEB\xEA\xE0 \xB8\xE6"}, TextCase{"№ 12", "\xB9 12"},
                    TextCase{"Жэк-12 «Юг»", "\xC6\xFD\xEA-12 \xAB\xDE\xE3\xBB"},
                    // Characters Windows-1251 cannot hold: one '?' each, astral ones included.
                    TextCase{"a中b", "a?b"}, TextCase{"\xF0\x9F\x98\x80!", "?!"}, TextCase{"ü€", "?\x88"},
                    // A real U+001A is a character of the code page, not a failure.
                    TextCase{"a\x1A" "b", std::string("a\x1A" "b")}));

TEST(TextBoundary, EveryByteComesBackUnchanged)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(ToRecordText(FromRecordText(all)), all);
    EXPECT_EQ(cp1251_table::Encode(cp1251_table::Decode(all)), all);
}

TEST(TextBoundary, TheOwnTableAgreesWithQtsCodec)
{
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(cp1251_table::Decode(one), FromRecordText(one)) << byte;
    }
    for (char16_t code = 1; code < 0xD800; ++code) {
        const QString one(QChar(static_cast<ushort>(code)));
        ASSERT_EQ(cp1251_table::Encode(one), ToRecordText(one)) << int(code);
    }
}

TEST(TextBoundary, ALoneSurrogateBecomesAQuestionMark)
{
    QString text = QStringLiteral("a");
    text.append(QChar(0xD800));
    text.append(QLatin1Char('b'));
    EXPECT_EQ(ToRecordText(text), "a?b");
    EXPECT_EQ(cp1251_table::Encode(text), "a?b");
}

TEST(TextBoundary, EditAndComboTexts)
{
    QLineEdit edit;
    SetTextOf(&edit, "\xC4\xEE\xEC 5");
    EXPECT_EQ(edit.text(), QString::fromUtf8("Дом 5"));
    edit.setText(QString::fromUtf8("Улица № 3"));
    EXPECT_EQ(TextOf(&edit), "\xD3\xEB\xE8\xF6\xE0 \xB9 3");

    QComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("item"));
    SetTextOf(&combo, "\xEF\xE0\xED\xE5\xEB\xFC");
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("панель"));
    EXPECT_EQ(TextOf(&combo), "\xEF\xE0\xED\xE5\xEB\xFC");
    EXPECT_EQ(combo.count(), 1);
}
