// Date and time texts from a pattern, both ways. The Locale port gives the
// user's pattern; these functions make and read the texts, so every port
// writes the same text for the same pattern and reads it back to the second.
//
// Pattern letters (anything else, and text in single quotes, is literal):
//   d dd        day of month, without / with a leading zero
//   M MM        month number; MMM (or longer) the month's abbreviation
//   yy yyyy     year, two / four digits
//   h hh        hour 1..12 when the pattern holds AP, else 0..23; H HH 0..23
//   m mm, s ss  minutes, seconds
//   AP ap       the AM / PM text (upper / lower case)
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace torv {

struct DateTimeNames {
    std::function<std::string(int month)> monthAbbrev;  // 1..12; empty: numbers only
    std::string am = "AM";
    std::string pm = "PM";
};

// The user's short pattern made complete: a two-digit year becomes four
// digits, and a time with hours and minutes gains seconds. Weekdays and time
// zones are dropped: they cannot be read back.
std::string completeDateTimePattern(const std::string& shortPattern);

// The text of an OLE automation date; empty for an invalid date.
std::string formatDateTimePattern(const std::string& pattern, double oleDate, const DateTimeNames& names = {});
// The date a text of the pattern names; nothing when the text does not fit
// the pattern or names no date. Leading and trailing blanks are ignored,
// letters of AM/PM and month names in any case. A two-digit year is read in
// the window 1930..2029.
std::optional<double> parseDateTimePattern(const std::string& pattern, const std::string& text,
                                           const DateTimeNames& names = {});

}  // namespace torv
