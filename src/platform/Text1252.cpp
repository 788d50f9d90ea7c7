/*
 * Translates text between UTF-8 and Windows-1252 and moves it in and out of fixed-size record
 * fields. Both directions share the kHigh table: cp1252ToCodePoint indexes it and codePointTo1252
 * searches it. Conversion to Windows-1252 is all or nothing, whereas the way back always gives a
 * text, with U+FFFD for undefined bytes. The field functions copy bytes and leave the encoding
 * alone.
 */
#include "platform/Text1252.h"

#include <algorithm>
#include <cstring>

namespace torv {
namespace {

// Marks the holes in kHigh and doubles as the replacement character that appears in the UTF-8
// output.
constexpr char32_t kUndefined = 0xFFFD;

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,
};

// The lead byte tells the length and each following byte carries six bits: 0x20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strict decoder: no overlong forms, surrogates or values past U+10FFFF.
bool decodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    // The caller guarantees i < s.size(). On failure i stays where it was and cp may hold a
    // partial value.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra;
    // Smallest code point that needs this length; C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1; cp = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2; cp = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3; cp = b0 & 0x07; min = 0x10000;
    } else {
        return false;
    }
    // The last continuation byte sits at i + extra and must lie inside the text, or the loop would
    // read past its end.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

}  // namespace

char32_t cp1252ToCodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char32_t>(byte);
}

std::optional<unsigned char> codePointTo1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    // Without this test the search would stop at the first hole, index 1, and turn U+FFFD into
    // byte 0x81.
    if (cp == kUndefined) return std::nullopt;
    const auto* it = std::find(std::begin(kHigh), std::end(kHigh), cp);
    if (it == std::end(kHigh)) return std::nullopt;
    // The table position gives the byte: 0x20AC at index 0 is 0x80, 0x0178 at index 31 is 0x9F.
    return static_cast<unsigned char>(0x80 + (it - std::begin(kHigh)));
}

std::optional<std::string> utf8To1252(std::string_view utf8) {
    std::string out;
    // Enough for the whole result, as each output byte uses up at least one input byte.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        if (!decodeUtf8(utf8, i, cp)) return std::nullopt;
        const auto byte = codePointTo1252(cp);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view text) {
    // Names are nearly always plain ASCII, which reads the same in both.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string out;
    // Only a starting size: a byte from 0x80 up takes two or three bytes in UTF-8.
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string readTextField(const unsigned char* field, std::size_t size) {
    const void* nul = std::memchr(field, 0, size);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), length);
}

void writeTextField(unsigned char* field, std::string_view text, std::size_t size) {
    // A text of size bytes or more fills the field and leaves no NUL, which readTextField accepts.
    const std::size_t n = std::min(text.size(), size);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

}  // namespace torv
