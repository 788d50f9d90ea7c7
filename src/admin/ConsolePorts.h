// The ports a document needs, for a terminal: messages go to stderr and every
// question gets the answer that changes nothing.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "platform/Ports.h"

namespace torv::admin {

class ConsoleUi final : public Ui {
public:
    Answer message(const std::string& text, const std::string& caption, Icon icon,
                   Buttons buttons) override;
    void refreshAllViews() override {}

    // The last message shown with the error icon.
    const std::string& lastError() const { return lastError_; }
    // Whether a warning or an error was shown (damage found, a file refused):
    // the command then exits non-zero, so scripts can tell.
    bool troubleShown() const { return troubles_ > 0; }

private:
    std::string lastError_;
    int troubles_ = 0;
};

// Settings held for the run only: the tool never changes a user's choices.
class MemorySettings final : public Settings {
public:
    int readInt(const std::string& name, int defaultValue) override;
    bool writeInt(const std::string& name, int value) override;
    bool hasMachineValue(const std::string& name) override;
    std::string readMachine(const std::string& name, const std::string& defaultValue) override;
    bool writeMachine(const std::string& name, const std::string& value) override;

private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

class LocalClock final : public Clock {
public:
    double now() override;
    double monotonicMs() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class EnglishLocale final : public Locale {
public:
    std::string monthAbbrev(int month) override;
    std::string shortDatePattern() override { return "M/d/yyyy"; }                // "8/18/1954"
    std::string shortDateTimePattern() override { return "M/d/yyyy h:mm:ss AP"; }  // "8/18/1954 2:05:09 PM"
};

}  // namespace torv::admin
