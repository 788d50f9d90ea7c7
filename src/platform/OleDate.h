// OLE automation dates: days since 30 December 1899 as a double, the fraction
// being the time of day (negative values count back, with the fraction still
// moving forward in the day). The validity status mirrors what the data files
// were written with.
#pragma once

#include <optional>

namespace torv {

struct DateParts {
    int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
};

class OleDateTime {
public:
    enum Status { Valid, Invalid, Null };

    OleDateTime() = default;  // Valid, value 0 (30 Dec 1899 midnight)
    explicit OleDateTime(double value);  // Invalid when not finite or out of range
    // Invalid when the parts do not form a date between year 100 and 9999.
    static OleDateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0);

    double value() const { return value_; }
    Status status() const { return status_; }
    bool valid() const { return status_ == Valid; }
    // Calendar parts rounded to the second; nothing when not valid.
    std::optional<DateParts> parts() const;

private:
    double value_ = 0;
    Status status_ = Valid;
};

// Accepted range of automation dates: 1 January 100 to 31 December 9999.
constexpr double kOleDateMin = -657434.0;
constexpr double kOleDateMax = 2958465.99999999;

}  // namespace torv
