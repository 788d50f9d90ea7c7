// Interfaces the core needs from its surroundings. The Qt edge implements them;
// tests use scripted doubles. Every text crossing these ports is Windows-1252,
// the encoding of the data files; conversion happens in the implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torv {

enum class Icon { None, Error, Warning, Information, Question };
enum class Buttons { Ok, OkCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// A file open or save dialog. Filters are (description, pattern) pairs such as
// ("CSV Files (*.csv)", "*.csv"); the path chosen is native (UTF-8 here).
struct FileDialogRequest {
    bool save = false;  // save: asks before overwriting; open: an existing file
    std::string defaultName;
    std::string defaultExtension;  // without the dot
    std::vector<std::pair<std::string, std::string>> filters;
};

class Ui {
public:
    virtual ~Ui() = default;
    // A modal message box; the caption is part of every call because the
    // program uses several ("TORV", "Error", "Error!", "ERROR", ...).
    virtual Answer message(const std::string& text, const std::string& caption, Icon icon,
                           Buttons buttons) = 0;
    virtual void refreshAllViews() = 0;
    // The chosen path, or nothing after Cancel.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest&) { return std::nullopt; }
    // Progress of a long operation in the status bar: a label and a bar of
    // `range` steps; it handles no user input meanwhile.
    virtual void beginProgress(const std::string& label, int range) {}
    virtual void stepProgress() {}
    virtual void endProgress() {}
    // "The program ends": called after the message of a fatal condition, from
    // start-up or any later command. The edge leaves its event loop with
    // `status`; the core returns from the command at once.
    virtual void endProgram(int status) {}
};

class Settings {
public:
    virtual ~Settings() = default;
    // Per-user integers of section "Settings" ("PatientSort", "ChartLines", ...).
    virtual int readInt(const std::string& name, int defaultValue) = 0;
    virtual bool writeInt(const std::string& name, int value) = 0;
    // Machine-wide strings ("BackupDir"); the key is never created by a write.
    // These are paths, so they are the platform's own path text (UTF-8 bytes
    // on Linux), not Windows-1252: converted only where a data file holds one.
    virtual bool hasMachineValue(const std::string& name) = 0;
    virtual std::string readMachine(const std::string& name, const std::string& defaultValue) = 0;
    virtual bool writeMachine(const std::string& name, const std::string& value) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time now, as an OLE automation date.
    virtual double now() = 0;
    // Monotonic milliseconds since the program started.
    virtual double monotonicMs() = 0;
    // Waits `ms` milliseconds of this clock; a real clock sleeps, a test's
    // clock moves on.
    virtual void sleepMs(double ms);
};

class Locale {
public:
    virtual ~Locale() = default;
    // Abbreviated month name of the user's locale, month 1..12.
    virtual std::string monthAbbrev(int month) = 0;
    // The user's short date and date-time patterns, in the syntax of
    // platform/DateTimePattern.h, and the texts its "AP" stands for.
    virtual std::string shortDatePattern() = 0;
    virtual std::string shortDateTimePattern() = 0;
    virtual std::string amText() { return "AM"; }
    virtual std::string pmText() { return "PM"; }

    // One rule for every port: the user's order and separators with a
    // four-digit year (and seconds in a date-time), read back to the second.
    std::string formatDate(double oleDate);
    std::string formatDateTime(double oleDate);
    std::optional<double> parseDate(const std::string& text);
    std::optional<double> parseDateTime(const std::string& text);
    std::string datePattern();      // the complete patterns these use
    std::string dateTimePattern();
};

// Stand-ins for a port an Env was built without. Message boxes get the
// answer that changes nothing and settings their defaults, stored nowhere;
// waits run on the machine's steady clock. The date and the locale's forms
// have no harmless answer: asking them is a wiring mistake and throws
// std::logic_error rather than storing a made-up date.
Ui& noUi();
Settings& noSettings();
Clock& noClock();
Locale& noLocale();

template <class P> P& noPort();
template <> inline Ui& noPort<Ui>() { return noUi(); }
template <> inline Settings& noPort<Settings>() { return noSettings(); }
template <> inline Clock& noPort<Clock>() { return noClock(); }
template <> inline Locale& noPort<Locale>() { return noLocale(); }

// A port of an Env: never null, a null given stands for the stand-in above.
template <class P>
class Port {
public:
    Port(P* port = nullptr) : port_(port ? port : &noPort<P>()) {}  // NOLINT: implicit by design
    P* operator->() const { return port_; }
    P& operator*() const { return *port_; }
    operator P*() const { return port_; }

private:
    P* port_;
};

// The ports a document and its commands work with, plus the data folder.
struct Env {
    std::string dataFolder;  // ends with the platform's separator
    Port<Ui> ui;
    Port<Settings> settings;
    Port<Clock> clock;
    Port<Locale> locale;
};

}  // namespace torv
