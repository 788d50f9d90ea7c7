#include "platform/Text1252.h"

#include <gtest/gtest.h>

#include <cstring>

namespace torv {
namespace {

bool undefinedByte(unsigned b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

TEST(Text1252, KnownCharactersBothWays) {
    struct Case { unsigned char byte; const char* utf8; };
    const Case cases[] = {
        {0x41, "A"},          {0x80, "\u20AC"}, {0x8A, "\u0160"}, {0x92, "\u2019"},
        {0x96, "\u2013"},     {0x9F, "\u0178"}, {0xA0, "\u00A0"}, {0xE9, "\u00E9"},
        {0xFF, "\u00FF"},
    };
    for (const auto& c : cases) {
        const std::string single(1, static_cast<char>(c.byte));
        EXPECT_EQ(cp1252ToUtf8(single), c.utf8) << std::hex << int(c.byte);
        EXPECT_EQ(utf8To1252(c.utf8), single) << std::hex << int(c.byte);
    }
}

TEST(Text1252, EveryDefinedByteRoundTrips) {
    std::string all;
    for (unsigned b = 1; b < 256; ++b) {
        if (undefinedByte(b)) {
            EXPECT_EQ(cp1252ToCodePoint(static_cast<unsigned char>(b)), U'\uFFFD');
            continue;
        }
        all += static_cast<char>(b);
        EXPECT_EQ(codePointTo1252(cp1252ToCodePoint(static_cast<unsigned char>(b))), b);
    }
    EXPECT_EQ(utf8To1252(cp1252ToUtf8(all)), all);
}

TEST(Text1252, RefusesUnrepresentableAndMalformedInput) {
    const char* refused[] = {
        "\u0416",            // Cyrillic: no form in the code page
        "ab\u4E2D",          // one bad character spoils the whole text
        "\u0081",            // C1 control at an undefined byte's place
        "\uFFFD",            // replacement character is not a round trip
        "\xF0\x9F\x98\x80",  // outside the BMP
        "\x80",              // lone continuation byte
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // surrogate
        "\xE2\x80",          // truncated
        "\xC3",              // truncated at the end
    };
    for (const char* text : refused) EXPECT_FALSE(utf8To1252(text).has_value()) << text;
    EXPECT_EQ(cp1252ToUtf8("\x81"), "\uFFFD");
}

TEST(Text1252, TextFields) {
    unsigned char field[kTextFieldSize];
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(readTextField(field), std::string(100, 'x'));  // full field, no NUL

    writeTextField(field, "Smith");
    EXPECT_EQ(readTextField(field), "Smith");
    for (std::size_t i = 5; i < sizeof field; ++i) ASSERT_EQ(field[i], 0) << i;

    writeTextField(field, std::string(150, 'y'));
    EXPECT_EQ(readTextField(field), std::string(100, 'y'));

    unsigned char small[4] = {'a', 0, 'b', 'c'};
    EXPECT_EQ(readTextField(small, 4), "a");
}

}  // namespace
}  // namespace torv
