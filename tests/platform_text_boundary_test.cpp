#include "platform/text_boundary.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStringDecoder>
#include <QStringEncoder>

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
}

// Qt's own Windows-1251 codec (ICU on Debian) as a second opinion on every byte and every
// character of the basic plane; it writes 0x1A (or nothing) for what it cannot hold. The unassigned byte
// 0x98 is left out: the program keeps it as U+0098 so that any stored byte survives.
TEST(TextBoundary, AgreesWithQtsCodec)
{
    QStringDecoder decoder("windows-1251");
    QStringEncoder encoder("windows-1251");
    if (!decoder.isValid() || !encoder.isValid()) {
        GTEST_SKIP() << "this Qt has no Windows-1251 codec";
    }
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        if (byte != 0x98) {
            EXPECT_EQ(FromRecordText(one), QString(decoder(QByteArrayView(one.data(), 1)))) << byte;
        }
    }
    for (char16_t code = 1; code < 0xD800; ++code) {
        if (code == 0x98 || code == 0x1A) {
            continue;
        }
        const QString one(QChar(static_cast<ushort>(code)));
        QByteArray expected = encoder(one);
        // ICU drops a few ignorable characters instead of substituting them.
        if (expected == QByteArray(1, '\x1A') || expected.isEmpty()) {
            expected = "?";
        }
        ASSERT_EQ(ToRecordText(one), expected.toStdString()) << int(code);
    }
}

TEST(TextBoundary, ALoneSurrogateBecomesAQuestionMark)
{
    QString text = QStringLiteral("a");
    text.append(QChar(0xD800));
    text.append(QLatin1Char('b'));
    EXPECT_EQ(ToRecordText(text), "a?b");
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
