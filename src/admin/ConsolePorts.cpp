/*
 * Lets code written against the Ui, Settings, Clock and Locale ports run with nobody there to
 * answer. A message goes out through report(), and its reply depends on the button set alone, so
 * no call waits for input. Errors leave their text and, together with warnings, a count to read
 * afterwards. The settings maps start empty, so a read gives the caller's default until that name
 * is written.
 */
#include "admin/ConsolePorts.h"

#include <cstdio>
#include <ctime>

#include "admin/Commands.h"
#include "platform/OleDate.h"

namespace torv::admin {

Answer ConsoleUi::message(const std::string& text, const std::string& caption, Icon icon,
                          Buttons buttons) {
    report(caption.empty() ? text : caption + ": " + text);
    if (icon == Icon::Error) lastError_ = text;
    if (icon == Icon::Error || icon == Icon::Warning) ++troubles_;
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

int MemorySettings::readInt(const std::string& name, int defaultValue) {
    const auto it = ints_.find(name);
    return it == ints_.end() ? defaultValue : it->second;
}

bool MemorySettings::writeInt(const std::string& name, int value) {
    ints_[name] = value;
    return true;
}

bool MemorySettings::hasMachineValue(const std::string& name) { return strings_.count(name) != 0; }

std::string MemorySettings::readMachine(const std::string& name, const std::string& defaultValue) {
    const auto it = strings_.find(name);
    return it == strings_.end() ? defaultValue : it->second;
}

bool MemorySettings::writeMachine(const std::string& name, const std::string& value) {
    strings_[name] = value;
    return true;
}

double LocalClock::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0: August 1954 arrives as 54 and 7 and
    // becomes 1954 and 8.
    return OleDateTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min, local.tm_sec)
        .value();
}

// Counts from this object's construction on a steady clock, so setting the system time cannot make
// it jump.
double LocalClock::monotonicMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
}

std::string EnglishLocale::monthAbbrev(int month) {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Month 8 reads kNames[7], "Aug"; 0 or 13 gives an empty string instead of an index outside
    // the table.
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

}  // namespace torv::admin
