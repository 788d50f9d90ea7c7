/*
 * Converts calendar parts to OLE automation dates and back. fromParts checks the parts, has
 * daysFromCivil count days from 1970, shifts them to the 1899 epoch and attaches the time as a
 * fraction. parts reverses this: it splits value_, rounds to whole seconds and passes the day to
 * civilFromDays. The status travels with the value, so parts yields nothing for a date that failed
 * its check.
 */
#include "platform/OleDate.h"

#include <cmath>
#include <cstdint>

namespace torv {
namespace {

// Day 0 of automation dates (30 Dec 1899) counted from 1 Jan 1970.
constexpr std::int64_t kEpochOffset = -25569;

// Proleptic Gregorian day number since 1 Jan 1970 (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month arithmetic.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to get the floor and
    // keep yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from 1 March: 1 March gives 0, 1 January (306 + 1 - 1) gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gathered so far, so that dividing by 365 cannot run into the next
    // year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12; fromParts tests the month before calling.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

bool inRange(double v) { return std::isfinite(v) && v >= kOleDateMin && v <= kOleDateMax; }

}  // namespace

OleDateTime::OleDateTime(double value) : value_(value), status_(inRange(value) ? Valid : Invalid) {}

OleDateTime OleDateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
    OleDateTime result;
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        result.value_ = 0;
        result.status_ = Invalid;
        return result;
    }
    const double days = static_cast<double>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset);
    // 18:00:00 is 64800 / 86400 = 0.75, so 29 Dec 1899 18:00 (day -1) is stored as -1.75.
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the integer part counts back while the time still runs forward.
    result.value_ = days >= 0 ? days + time : days - time;
    result.status_ = Valid;
    return result;
}

std::optional<DateParts> OleDateTime::parts() const {
    if (status_ != Valid || !inRange(value_)) return std::nullopt;
    // Truncation, not floor, matches that form: -1.75 gives day -1 and fraction 0.75.
    std::int64_t dayNumber = static_cast<std::int64_t>(std::trunc(value_));
    const double fraction = std::fabs(value_ - static_cast<double>(dayNumber));
    // Most seconds have no exact binary fraction; rounding stops them from reading one too low.
    auto seconds = static_cast<std::int64_t>(std::floor(fraction * 86400.0 + 0.5));
    if (seconds >= 86400) {  // rounded up into the next day
        seconds -= 86400;
        ++dayNumber;
    }
    DateParts p;
    const std::int64_t unixDays = dayNumber + kEpochOffset;
    civilFromDays(unixDays, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    // 1 Jan 1970 was a Thursday.
    p.dayOfWeek = static_cast<int>(((unixDays % 7) + 7 + 4) % 7) + 1;
    return p;
}

}  // namespace torv
