/*
 * Checks the path from a locale's short pattern to a date and back: the pattern is completed, a
 * date is formatted with it, and the text is parsed and formatted once more. Dates travel as OLE
 * numbers, which count days with the time as a fraction, so results are compared with a small
 * tolerance. Further tests cover the twelve-hour clock and texts that must yield no value.
 */
#include "platform/DateTimePattern.h"

#include <gtest/gtest.h>

#include "platform/OleDate.h"

namespace torv {
namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

DateTimeNames english() {
    DateTimeNames names;
    // Months are counted from 1, the array from 0; m has to be within 1 to 12.
    names.monthAbbrev = [](int m) { return std::string(kMonths[m - 1]); };
    return names;
}

// Short patterns as locales give them, completed with a four-digit year and
// seconds, formatted and read back to the same second.
TEST(DateTimePattern, CompletedPatternsKeepCenturyAndSecondsBothWays) {
    struct Case {
        const char* shortPattern;
        const char* complete;
        const char* text;  // of 5 March 2024 14:55:09
    };
    // Weekday and 't' fields are dropped together with the separators next to them, and a pattern
    // without a time gets no seconds. english() supplies only abbreviated month names, so MMMM
    // gives "Mar" as well.
    const Case cases[] = {
        {"M/d/yy h:mm AP", "M/d/yyyy h:mm:ss AP", "3/5/2024 2:55:09 PM"},   // two-digit year
        {"dd.MM.yy HH:mm", "dd.MM.yyyy HH:mm:ss", "05.03.2024 14:55:09"},
        {"dd/MM/yyyy HH:mm", "dd/MM/yyyy HH:mm:ss", "05/03/2024 14:55:09"},
        {"yyyy-MM-dd H.mm", "yyyy-MM-dd H.mm.ss", "2024-03-05 14.55.09"},   // the hour's own separator
        {"d MMM yyyy HH:mm:ss", "d MMM yyyy HH:mm:ss", "5 Mar 2024 14:55:09"},
        {"dddd, d. MMMM yyyy HH:mm t", "d. MMMM yyyy HH:mm:ss", "5. Mar 2024 14:55:09"},
        {"'le' d/M/yy", "'le 'd/M/yyyy", "le 5/3/2024"},
    };
    const double at = OleDateTime::fromParts(2024, 3, 5, 14, 55, 9).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortPattern);
        const std::string pattern = completeDateTimePattern(c.shortPattern);
        EXPECT_EQ(pattern, c.complete);
        EXPECT_EQ(formatDateTimePattern(pattern, at, english()), c.text);
        const auto back = parseDateTimePattern(pattern, c.text, english());
        ASSERT_TRUE(back.has_value());
        // A small m stands for minutes, a capital one for months. Without minutes the pattern
        // carries no time, and reading gives midnight of the day.
        const bool dateOnly = pattern.find('m') == std::string::npos;
        EXPECT_EQ(formatDateTimePattern(pattern, *back, english()), c.text);
        // 1e-9 of a day is less than a tenth of a millisecond.
        EXPECT_NEAR(*back, dateOnly ? OleDateTime::fromParts(2024, 3, 5).value() : at, 1e-9);
    }
}

TEST(DateTimePattern, TwelveHourClockAroundMidnightAndNoon) {
    const std::string pattern = "M/d/yyyy h:mm:ss AP";
    // Hours 0 and 12 are both written as 12, so only the AM or PM tells them apart.
    for (const auto& [hour, text] : std::vector<std::pair<int, std::string>>{
             {0, "1/2/1954 12:00:01 AM"}, {11, "1/2/1954 11:00:01 AM"}, {12, "1/2/1954 12:00:01 PM"}, {23, "1/2/1954 11:00:01 PM"}}) {
        const double at = OleDateTime::fromParts(1954, 1, 2, hour, 0, 1).value();
        EXPECT_EQ(formatDateTimePattern(pattern, at), text);
        const auto back = parseDateTimePattern(pattern, text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_NEAR(*back, at, 1e-9) << text;
    }
    // Surrounding and repeated blanks and a lower-case "pm" are accepted when reading.
    EXPECT_NEAR(*parseDateTimePattern(pattern, " 1/2/1954   2:05:09 pm "),
                OleDateTime::fromParts(1954, 1, 2, 14, 5, 9).value(), 1e-9);
}

TEST(DateTimePattern, TextsThatNameNoDateAreRefused) {
    // Each text but the empty one has a single flaw, such as month 13, 30 February, hour 13 beside
    // PM, or a character after the end.
    for (const char* text : {"", "13/1/2024 1:00:00 PM", "2/30/2024 1:00:00 PM", "1/1/2024 13:00:00 PM",
                             "1/1/2024 1:60:00 PM", "1/1/2024 1:00:00", "1/1/2024 1:00:00 PMX", "a/1/2024 1:00:00 PM"})
        EXPECT_FALSE(parseDateTimePattern("M/d/yyyy h:mm:ss AP", text).has_value()) << text;
    // Old texts with a two-digit year are read in a window around today.
    EXPECT_NEAR(*parseDateTimePattern("dd.MM.yy", "05.03.24"), OleDateTime::fromParts(2024, 3, 5).value(), 1e-9);
    // 24 is read as 2024 but 54 as 1954, because 2054 lies outside the window.
    EXPECT_NEAR(*parseDateTimePattern("dd.MM.yy", "18.08.54"), OleDateTime::fromParts(1954, 8, 18).value(), 1e-9);
    // A number far beyond the calendar gives an empty text.
    EXPECT_EQ(formatDateTimePattern("yyyy", 1e300), "");
}

}  // namespace
}  // namespace torv
