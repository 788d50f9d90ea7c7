/*
 * Provides the fallback ports that a Port takes when it is given null, so code using an Env can
 * call through them without null checks. Each accessor hands out one shared object. Harmless
 * requests get a neutral answer, while the date and the locale's forms throw.
 */
#include "platform/Ports.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace torv {

// Zero, negative and NaN waits return at once, since none of them is greater than 0.
void Clock::sleepMs(double ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

namespace {

class NoUi final : public Ui {
public:
    Answer message(const std::string&, const std::string&, Icon, Buttons buttons) override {
        // No declines a yes/no question; other boxes get Cancel, even one offering only OK.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    void refreshAllViews() override {}
};

class NoSettings final : public Settings {
public:
    int readInt(const std::string&, int defaultValue) override { return defaultValue; }
    bool writeInt(const std::string&, int) override { return false; }
    bool hasMachineValue(const std::string&) override { return false; }
    std::string readMachine(const std::string&, const std::string& defaultValue) override { return defaultValue; }
    bool writeMachine(const std::string&, const std::string&) override { return false; }
};

[[noreturn]] void unwired(const char* port) {
    throw std::logic_error(std::string("no ") + port + " was given to this Env");
}

class NoClock final : public Clock {
public:
    double now() override { unwired("clock"); }
    double monotonicMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    }

private:
    // Set when noClock is first called, so monotonicMs counts from then.
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

class NoLocale final : public Locale {
public:
    std::string monthAbbrev(int) override { unwired("locale"); }
    std::string shortDatePattern() override { unwired("locale"); }
    std::string shortDateTimePattern() override { unwired("locale"); }
};

}  // namespace

Ui& noUi() {
    // Built on first use, so a Port made during static initialisation still finds a finished
    // object.
    static NoUi ui;
    return ui;
}
Settings& noSettings() {
    static NoSettings settings;
    return settings;
}
Clock& noClock() {
    static NoClock clock;
    return clock;
}
Locale& noLocale() {
    static NoLocale locale;
    return locale;
}

}  // namespace torv
