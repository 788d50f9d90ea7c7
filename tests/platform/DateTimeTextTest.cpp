/*
 * Checks that a moment formatted with an explicit pattern reads back to the same second, and that
 * text which departs from its pattern gives no value. One constant moment feeds all the round
 * trips; further cases cover midnight and noon. Dates of birth are read separately, against a list
 * of month names handed in by the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DateTimeText.h"
#include "platform/OleDate.h"

namespace torv {
namespace {

// The parts are chosen to expose mistakes: the hour is above 12, minute and second need a leading
// zero, and day and month differ.
const double k12Apr2006 = OleDateTime::fromParts(2006, 4, 12, 14, 5, 9).value();

TEST(DateTimeText, FormsAndReadsBackToTheSecond) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    // In the last pattern 'de' is literal text and MM and yyyy touch, so "042006" has to be split
    // by field width into 04 and 2006.
    const std::vector<Case> cases = {
        {"M/d/yyyy h:mm:ss AP", "4/12/2006 2:05:09 PM"},
        {"dd.MM.yyyy HH:mm:ss", "12.04.2006 14:05:09"},
        {"dd/MM/yyyy HH:mm:ss", "12/04/2006 14:05:09"},
        {"yyyy-MM-dd h:mm:ss ap", "2006-04-12 2:05:09 PM"},
        {"d 'de' MMyyyy HH:mm:ss", "12 de 042006 14:05:09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateTimeText(c.pattern, k12Apr2006), c.text) << c.pattern;
        const auto back = readDateTimeText(c.pattern, c.text);
        ASSERT_TRUE(back) << c.pattern;
        // The tolerance is half a second, expressed in days.
        EXPECT_NEAR(*back, k12Apr2006, 0.5 / 86400) << c.pattern;
    }
    // Midnight and noon in the twelve-hour form.
    EXPECT_EQ(dateTimeText(kEnglishDateTimePattern, OleDateTime::fromParts(2007, 1, 3).value()),
              "1/3/2007 12:00:00 AM");
    EXPECT_EQ(dateTimeText(kEnglishDateTimePattern, OleDateTime::fromParts(2007, 1, 3, 12).value()),
              "1/3/2007 12:00:00 PM");
}

TEST(DateTimeText, RefusesWhatIsNotADateInItsPattern) {
    // Each text but the empty one departs from the pattern in one place: a two-digit year, missing
    // seconds, 31 April, hour 13, no AM or PM, or a trailing character.
    for (const char* text : {"4/12/06 2:05:09 PM", "4/12/2006 2:05 PM", "4/31/2006 2:05:09 PM",
                             "4/12/2006 13:05:09 PM", "4/12/2006 2:05:09", "4/12/2006 2:05:09 PMx", ""})
        EXPECT_FALSE(readDateTimeText(kEnglishDateTimePattern, text)) << text;
}

TEST(DateTimeText, DatesOfBirthInTheMonthNamesGiven) {
    const std::vector<std::string> english = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::vector<std::string> german = {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni",
                                             "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."};
    EXPECT_EQ(parseMonthDayYear("Aug 18, 1954", english), OleDateTime::fromParts(1954, 8, 18).value());
    // The position in the list gives the month, so the third name means March, and a list of three
    // is enough here. \xE4 is a single Latin-1 byte that has to match as it stands.
    EXPECT_EQ(parseMonthDayYear("M\xE4rz 3, 1960", {german[0], german[1], "M\xE4rz"}),
              OleDateTime::fromParts(1960, 3, 3).value());
    EXPECT_FALSE(parseMonthDayYear("Aug 18 1954", english));
    EXPECT_FALSE(parseMonthDayYear("Aug 32, 1954", english));
    // The name has to match its entry exactly; "Aug." is not "Aug".
    EXPECT_FALSE(parseMonthDayYear("Aug. 18, 1954", english));
}

}  // namespace
}  // namespace torv
