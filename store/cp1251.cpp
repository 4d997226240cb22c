#include "store/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace cp1251 {
namespace {

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F. The unassigned
// byte 0x98 stands for the control U+0098, so that every stored byte survives a round trip.
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t Decode(unsigned char byte)
{
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return 0x0410 + (byte - 0xC0);
    }
    return kUpperHalf[byte - 0x80];
}

std::optional<unsigned char> Encode(char32_t code)
{
    if (code < 0x80) {
        return static_cast<unsigned char>(code);
    }
    if (code >= 0x0410 && code <= 0x044F) {
        return static_cast<unsigned char>(0xC0 + (code - 0x0410));
    }
    for (size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == code) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}


// One character of a UTF-8 text: its code point and length, or `valid` false for a byte
// that does not begin a well-formed sequence (then `length` is 1).
struct Utf8Character {
    char32_t code = 0;
    size_t length = 1;
    bool valid = false;
};

Utf8Character DecodeAt(std::string_view utf8, size_t at)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    size_t extra = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return {};
    }
    if (at + extra >= utf8.size()) {
        return {};
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(utf8[at + k]);
        if ((next & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (next & 0x3F);
    }
    // An overlong form or an encoded surrogate would read as another character.
    static constexpr std::array<char32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return {};
    }
    return {code, 1 + extra, true};
}

// Calls put() once per character of the UTF-8 text with its byte, or with nullopt for a
// character Windows-1251 cannot hold and for each byte of a broken sequence.
template <class Put>
void EncodeEach(std::string_view utf8, Put put)
{
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Character character = DecodeAt(utf8, i);
        put(character.valid ? Encode(character.code) : std::nullopt);
        i += character.length;
    }
}

} // namespace

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        AppendUtf8(out, Decode(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    // Plain ASCII, as most numbers and years are, stands for itself.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    bool whole = true;
    EncodeEach(utf8, [&](std::optional<unsigned char> byte) {
        whole = whole && byte.has_value();
        out += static_cast<char>(byte.value_or('?'));
    });
    if (!whole) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::size_t> InvalidUtf8At(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Character character = DecodeAt(utf8, i);
        if (!character.valid) {
            return i;
        }
        i += character.length;
    }
    return std::nullopt;
}

std::size_t Utf8CharacterLength(std::string_view utf8, std::size_t at)
{
    const Utf8Character character = DecodeAt(utf8, at);
    return character.valid ? character.length : 0;
}

std::string FromUtf8Lossy(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    EncodeEach(utf8, [&](std::optional<unsigned char> byte) { out += static_cast<char>(byte.value_or('?')); });
    return out;
}

} // namespace cp1251
