/*
 * Checks number formatting, strict parsing and scaled integer division. Formatting and parsing
 * must use a decimal point whatever the C locale says, so one fixture puts the whole process into
 * a comma locale and restores it afterwards. The parsers return an empty optional for text they
 * refuse, and they must consume the whole text, with no blanks or units around it. mulDiv()
 * computes a * b / c with rounding and has no separate error channel: it answers -1 when it cannot
 * give a result.
 */
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace torv {
namespace {

// Switches the whole process to a decimal-comma locale, as the toolkit does
// from the environment, and back afterwards.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string at once, because a later setlocale() call may overwrite the text
        // behind the returned pointer. It is saved before the skip below because TearDown() runs
        // for a skipped test too.
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
        char probe[16];
        // Proves that the locale really changes printf output. Without this, the test could pass
        // with a locale that uses a point anyway.
        std::snprintf(probe, sizeof probe, "%g", 87.5);
        ASSERT_STREQ(probe, "87,5") << "locale does not use a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(DecimalCommaLocale, FormatsAndParsesWithPoint) {
    EXPECT_EQ(formatG(87.5), "87.5");
    EXPECT_EQ(formatC("%.2lf;%d", 3.25, 7), "3.25;7");
    EXPECT_EQ(parseDecimal("87.5"), 87.5);
    // The comma is refused even while the process locale uses it, so stored text means the same
    // everywhere.
    EXPECT_FALSE(parseDecimal("87,5").has_value());
}

TEST(Numbers, FormatFollowsCLibraryRounding) {
    EXPECT_EQ(formatC("%.0lf", 62.5), "62");  // ties to even on the exact binary value
    EXPECT_EQ(formatC("%.0lf", 63.5), "64");
    // Matches what %g does with its default of six significant digits: the tiny excess disappears,
    // and so do trailing zeros and the point.
    EXPECT_EQ(formatG(55.00000000000001), "55");
    EXPECT_EQ(formatG(-1), "-1");
    EXPECT_EQ(formatG(0.1), "0.1");
    EXPECT_EQ(formatC("%s", std::string(300, 'a').c_str()), std::string(300, 'a'));  // past the small buffer
}

TEST(Numbers, ParseDecimalAccepts) {
    const std::pair<const char*, double> cases[] = {
        {"100", 100}, {".5", 0.5}, {"1.", 1}, {"-1", -1}, {"+2.25", 2.25},
        {"1e2", 100}, {"1.5E-1", 0.15}, {"-.5e+1", -5}, {"0", 0},
    };
    for (const auto& [text, value] : cases) {
        const auto parsed = parseDecimal(text);
        // Must be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_DOUBLE_EQ(*parsed, value) << text;
    }
}

TEST(Numbers, ParseDecimalRefuses) {
    // Several of these are valid for strtod(), such as "nan", "inf" and "0x1A", or have a valid
    // start, such as "85%" and "1e". "1e999" is well formed but too large for a double.
    const char* cases[] = {"nan", "inf", "-inf", "infinity", "0x1A", "85%", "1e", "1e+", "", ".",
                           "-", "+.", "1.2.3", " 1", "1 ", "1e999", "e5", "1..", "--1"};
    for (const char* text : cases) EXPECT_FALSE(parseDecimal(text).has_value()) << '"' << text << '"';
}

TEST(Numbers, ParseInteger) {
    EXPECT_EQ(parseInteger("12"), 12);
    EXPECT_EQ(parseInteger("-7"), -7);
    EXPECT_EQ(parseInteger("+3"), 3);
    EXPECT_EQ(parseInteger("9223372036854775807"), 9223372036854775807LL);
    // The last entry is one more than the largest 64-bit value accepted above, so it must be
    // refused and not wrapped or clamped.
    const char* refused[] = {"", "+", "-", "+-3", "1.0", "1e3", " 1", "1 ", "0x10",
                             "9223372036854775808"};
    for (const char* text : refused) EXPECT_FALSE(parseInteger(text).has_value()) << '"' << text << '"';
}

TEST(Numbers, MulDivRoundsHalvesAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {30, 800, 640, 38},     // 37.5 rounds up
        {290, 800, 480, 483},   // 483.3
        {50, 1024, 480, 107},   // 106.7
        {10, 600, 480, 13},     // 12.5 rounds up
        {-10, 600, 480, -13},   // and -12.5 down
        {10, -600, 480, -13},
        {10, 600, -480, -13},
        {-10, -600, 480, 13},
        {2000000000, 3, 4, 1500000000},  // the product does not overflow
        {7, 1, 0, -1},
    };
    // The sign is that of the exact quotient, whichever operand is negative: 10 * 600 / -480 is
    // -12.5 and gives -13.
    for (const auto& c : cases) EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
}  // namespace torv

namespace torv {
namespace {

// The answer -1 is ambiguous: -1 * 36 / 72 is -0.5 and rounds to a true -1, while 7 * 3 / 0 gives
// -1 as a refusal. A caller that must tell them apart has to check its operands first. The range
// check applies to the rounded quotient, not to the product: 2000000000 * 4 is 8e9, yet dividing
// by 4 brings it back into int.
TEST(Numbers, MulDivRoundsHalvesAwayFromZeroAndRefusesWhatItCannotGive) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {12, 300, 72, 50},       // exact
        {5, 300, 72, 21},        // 20.83
        {14, 300, 72, 58},       // 58.33
        {1, 36, 72, 1},          // a half goes up
        {-1, 36, 72, -1},        // and away from zero below it
        {1, -36, 72, -1},
        {-1, -36, -72, -1},
        {7, 3, 0, -1},           // no divisor
        {2000000000, 4, 2, -1},  // 4e9 is no int
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
        {2000000000, 4, 4, 2000000000},  // the product may pass int on the way
    };
    for (const Case& c : cases) EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
}  // namespace torv
