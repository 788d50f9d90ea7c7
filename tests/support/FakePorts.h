// Clock and Locale doubles: a clock that says what the test sets, English
// month abbreviations.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/OleDate.h"

#include "platform/Ports.h"

namespace torv::testing {

class FixedClock : public Clock {
public:
    explicit FixedClock(double now = 45000.5) : value(now) {}
    double value;
    double ms = 0;
    double now() override { return value; }
    double monotonicMs() override { return ms; }
    // Waits take no real time: the clock moves on.
    void sleepMs(double d) override { ms += d; }
};

// A fixed date, but waits in real time: for tests where another process
// really holds a file for a while.
class RealWaitClock : public FixedClock {
public:
    double monotonicMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(double d) override { Clock::sleepMs(d); }
};

class EnglishLocale : public Locale {
public:
    std::string monthAbbrev(int month) override {
        static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        return month >= 1 && month <= 12 ? names[month - 1] : "?";
    }
    // US short forms with a 24-hour clock: "8/18/1954", "8/18/1954 14:05:09".
    std::string shortDatePattern() override { return "M/d/yyyy"; }
    std::string shortDateTimePattern() override { return "M/d/yyyy H:mm"; }
};

}  // namespace torv::testing
