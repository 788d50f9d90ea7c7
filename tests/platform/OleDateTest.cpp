/*
 * Checks the conversion between an OLE date, a double counting days from 30 December 1899, and
 * calendar parts. The whole part selects the day and the size of the fraction gives the time, also
 * below zero, where the fraction still runs forward from midnight. Values or parts outside the
 * years 100 to 9999 give the status Invalid and no parts.
 */
#include "platform/OleDate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace torv {
namespace {

TEST(OleDate, PartsOfKnownValues) {
    // The last field is the day of the week, from 1 for Sunday to 7 for Saturday. For -1.25 the
    // day is -1, 29 December, and the fraction 0.25 is 06:00. Rounding to whole seconds can carry
    // into the date: -1.99999999 is just before midnight on the 29th and becomes the 30th.
    struct Case { double value; int y, mo, d, h, mi, s, dow; };
    const Case cases[] = {
        {0, 1899, 12, 30, 0, 0, 0, 7},
        {2, 1900, 1, 1, 0, 0, 0, 2},
        {1.5, 1899, 12, 31, 12, 0, 0, 1},
        {-1.25, 1899, 12, 29, 6, 0, 0, 6},
        {19954, 1954, 8, 18, 0, 0, 0, 4},
        {19954.75, 1954, 8, 18, 18, 0, 0, 4},
        {20319, 1955, 8, 18, 0, 0, 0, 5},
        {0.5 / 86400, 1899, 12, 30, 0, 0, 1, 7},          // half a second rounds up
        {0.49 / 86400, 1899, 12, 30, 0, 0, 0, 7},
        {0.99999999, 1899, 12, 31, 0, 0, 0, 1},           // rounds into the next day
        {-1.99999999, 1899, 12, 30, 0, 0, 0, 7},          // ... also before the epoch
        {36585, 2000, 2, 29, 0, 0, 0, 3},
        {kOleDateMin, 100, 1, 1, 0, 0, 0, 6},
        {2958465, 9999, 12, 31, 0, 0, 0, 6},
    };
    for (const auto& c : cases) {
        const auto p = OleDateTime(c.value).parts();
        ASSERT_TRUE(p.has_value()) << c.value;
        EXPECT_EQ((std::array{p->year, p->month, p->day, p->hour, p->minute, p->second, p->dayOfWeek}),
                  (std::array{c.y, c.mo, c.d, c.h, c.mi, c.s, c.dow}))
            << "value " << c.value;
    }
}

TEST(OleDate, FromPartsGivesTheValue) {
    EXPECT_DOUBLE_EQ(OleDateTime::fromParts(1954, 8, 18).value(), 19954);
    // The time is subtracted for days before the epoch: -1 and 6 hours give -1.25. Adding it would
    // give -0.75, which reads as 18:00 on 30 December.
    EXPECT_DOUBLE_EQ(OleDateTime::fromParts(1899, 12, 29, 6).value(), -1.25);
    EXPECT_DOUBLE_EQ(OleDateTime::fromParts(1900, 1, 1, 12).value(), 2.5);
    EXPECT_DOUBLE_EQ(OleDateTime::fromParts(100, 1, 1).value(), kOleDateMin);
    // Every second of a day survives the trip through parts().
    for (int s = 0; s < 86400; s += 7) {
        // Splits s into clock parts: 3661 becomes 1, 1 and 1. The step of 7 shares no factor with
        // 60, so all values of the seconds field turn up.
        const auto p = OleDateTime::fromParts(1961, 3, 1, s / 3600, s / 60 % 60, s % 60).parts();
        ASSERT_TRUE(p.has_value());
        ASSERT_EQ(p->hour * 3600 + p->minute * 60 + p->second, s);
        // Catches a late time, up to 23:59:54 here, being rounded into the next day.
        ASSERT_EQ(p->day, 1);
    }
}

TEST(OleDate, InvalidParts) {
    struct Case { int y, mo, d, h, mi, s; };
    const Case cases[] = {
        {1961, 13, 1, 0, 0, 0}, {1961, 0, 1, 0, 0, 0}, {1961, 2, 30, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
        {1961, 4, 31, 0, 0, 0}, {1961, 1, 0, 0, 0, 0}, {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0},
        {1961, 1, 1, 24, 0, 0}, {1961, 1, 1, 0, 60, 0}, {1961, 1, 1, 0, 0, 60}, {1961, 1, 1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const auto d = OleDateTime::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(d.status(), OleDateTime::Invalid) << c.y << '-' << c.mo << '-' << c.d;
        EXPECT_FALSE(d.parts().has_value());
    }
    // The counterpart of 29 February 1900 above: 2000 is divisible by 400 and so is a leap year,
    // 1900 is not.
    EXPECT_TRUE(OleDateTime::fromParts(2000, 2, 29).valid());
}

TEST(OleDate, InvalidValues) {
    const double cases[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), kOleDateMin - 1, kOleDateMax + 1};
    for (double v : cases) {
        const OleDateTime d(v);
        EXPECT_EQ(d.status(), OleDateTime::Invalid) << v;
        EXPECT_FALSE(d.parts().has_value()) << v;
    }
    // A default object is not an invalid one: it holds 0, which is midnight on 30 December 1899.
    EXPECT_TRUE(OleDateTime().valid());
    EXPECT_EQ(OleDateTime().value(), 0);
}

}  // namespace
}  // namespace torv
