// Date-and-time texts made and read by our own code from a pattern in the
// toolkit's pattern letters (d dd M MM yy yyyy h hh H HH m mm s ss AP ap, text
// in single quotes), so every port writes and reads the same form. AM/PM are
// fixed texts whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torv {

// The console's form: "8/18/1954 2:05:09 PM".
inline constexpr char kEnglishDateTimePattern[] = "M/d/yyyy h:mm:ss AP";

std::string dateTimeText(const std::string& pattern, double oleDate);
// The same appended to `out`.
void appendDateTimeText(std::string& out, const std::string& pattern, double oleDate);
// The OLE date of `text` read with `pattern`: every field of the pattern
// present, a year of two digits read in 1900..1999 only when the pattern
// asks for two; nothing when it does not read or is not a date.
std::optional<double> readDateTimeText(const std::string& pattern, const std::string& text);

// "Aug 18, 1954" read back with the given twelve month abbreviations (exact
// text); nothing when it does not read.
std::optional<double> parseMonthDayYear(const std::string& text,
                                        const std::vector<std::string>& monthAbbrevs);

}  // namespace torv
