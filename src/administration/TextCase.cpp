/*
 * Folds case byte by byte with fixed code page values, independent of the C locale; the string
 * conversion and the comparison both rest on the single-byte function.
 */
#include "administration/TextCase.h"

namespace torv {

unsigned char upperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // é (0xE9) becomes É (0xC9); ÷ (0xF7) is excluded because it would turn into × (0xD7).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A:
            return 0x8A;  // š
        case 0x9C:
            return 0x8C;  // œ
        case 0x9E:
            return 0x8E;  // ž
        case 0xFF:
            return 0x9F;  // ÿ
        default:
            return c;
    }
}

std::string upperCase1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(upperCase1252(static_cast<unsigned char>(c)));
    return out;
}

bool equalsIgnoreCase1252(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different length cannot match: ß never equals
    // SS.
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // the usual case, and the cheap one
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperCase1252(static_cast<unsigned char>(a[i])) !=
            upperCase1252(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace torv
