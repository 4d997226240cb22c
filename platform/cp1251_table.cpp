/*
 * Converts text between Windows-1251 bytes and Unicode, one character at a time. Both directions
 * pass ASCII through, shift one run of 64 Cyrillic letters by a fixed distance and use the same
 * table for the rest, so a change to the table or the constants changes both alike.
 */
#include "cp1251_table.h"

#include <QList>

#include <array>

namespace cp1251_table {
namespace {

// Characters of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

constexpr char32_t kFirstCyrillic = 0x0410;
constexpr unsigned char kFirstCyrillicByte = 0xC0;

char16_t DecodeByte(unsigned char byte)
{
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= kFirstCyrillicByte) {
        // Byte 0xE0 is 0x20 past 0xC0 and gives U+0430.
        return static_cast<char16_t>(kFirstCyrillic + (byte - kFirstCyrillicByte));
    }
    return kUpperHalf[byte - 0x80];
}

char EncodeCharacter(char32_t code)
{
    if (code < 0x80) {
        return static_cast<char>(code);
    }
    // U+0401 and U+0451 lie outside this run and are found in the table below.
    if (code >= kFirstCyrillic && code < kFirstCyrillic + 64) {
        return static_cast<char>(kFirstCyrillicByte + (code - kFirstCyrillic));
    }
    // The index gives the byte: U+20AC stands at index 8 and becomes 0x88.
    for (size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

QString Decode(std::string_view bytes)
{
    QString text;
    // Each byte gives one UTF-16 unit, so the final length is known beforehand.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        text.append(QChar(DecodeByte(static_cast<unsigned char>(byte))));
    }
    return text;
}

std::string Encode(QStringView text)
{
    std::string bytes;
    // A surrogate pair is one character; a lone surrogate comes out as U+FFFD.
    for (const char32_t code : text.toUcs4()) {
        bytes += EncodeCharacter(code);
    }
    return bytes;
}

} // namespace cp1251_table
