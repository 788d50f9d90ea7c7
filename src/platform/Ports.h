// Interfaces the core needs from its surroundings. The Qt edge implements them;
// tests use scripted doubles. Every text crossing these ports is Windows-1252,
// the encoding of the data files; conversion happens in the implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torv {

enum class Icon { None, Error, Warning, Information, Question };
enum class Buttons { Ok, OkCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct PatientRecord;
struct SubtestScores;
class VersionCatalog;

enum class PatientDialogMode { New, Modify };

class Ui {
public:
    virtual ~Ui() = default;
    // A modal message box; the caption is part of every call because the
    // program uses several ("TORV", "Error", "Error!", "ERROR", ...).
    virtual Answer message(const std::string& text, const std::string& caption, Icon icon,
                           Buttons buttons) = 0;
    // Patient details: edits `patient` in place and returns true only after OK.
    virtual bool editPatient(PatientRecord& patient, PatientDialogMode mode) = 0;
    // QWL scores: `qwlType` comes in with bits 3 and 4 cleared; both are changed
    // only when the dialog ends with OK.
    virtual bool editQwlScores(SubtestScores& scores, int& qwlType) = 0;
    // "Choose Version" before a computerized administration: true after OK,
    // with the chosen version's index (already stored as "CurrentVersion").
    virtual bool chooseVersion(const VersionCatalog& catalog, int& index) { return false; }
    virtual void refreshAllViews() = 0;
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

// The ports a document and its commands work with, plus the data folder.
struct Env {
    std::string dataFolder;  // ends with the platform's separator
    Ui* ui = nullptr;
    Settings* settings = nullptr;
    Clock* clock = nullptr;
    Locale* locale = nullptr;
};

}  // namespace torv
