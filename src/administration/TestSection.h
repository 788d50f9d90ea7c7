// The common base of every section of a test (recognition, paired
// associates, free recall, effort question): its result record in the
// section's result file at testId * record size, and one administration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Ports.h"

namespace torv {

struct ContentList;
struct WordList;
struct PictureList;
class VersionCatalog;
class Screens;
class Lockdown;
class Sound;

// Everything a section needs from its surroundings. Screens, lockdown and
// sound may be null for sections that are only scored or listed.
struct SectionContext {
    Env env;
    const VersionCatalog* catalog = nullptr;
    Screens* screens = nullptr;
    Lockdown* lockdown = nullptr;
    Sound* sound = nullptr;
    // For a view: read what can be read at once, never wait for or ask about
    // a file another copy holds (the section then says it is busy).
    bool view = false;
};

// What administer() reports.
enum class SectionOutcome {
    Completed,   // run to the end and its record saved
    BrokenOff,   // stopped with the administrator password; nothing saved
    SaveFailed,  // run to the end but the record could not be written: it does not count
};

class TestSection {
public:
    TestSection(const SectionContext& context, std::int32_t testId, std::int32_t versionId);
    virtual ~TestSection();
    TestSection(const TestSection&) = delete;
    TestSection& operator=(const TestSection&) = delete;

    // Virtual operations, in their fixed order.
    virtual double score() = 0;  // -1 when no record is stored (loads first)
    virtual std::string resultFileSuffix() const = 0;
    virtual std::string timesFileSuffix() const = 0;
    virtual void writeResults(std::vector<unsigned char>& out) const = 0;  // appends
    // Only the picture sections keep times; the others write and read none.
    virtual void writeTimes(std::vector<unsigned char>& out) const {}  // appends
    virtual int run() = 0;  // 0 completed, nonzero broken off
    virtual int runFast() = 0;
    virtual void addTreeLines(std::vector<std::string>& lines) = 0;
    virtual int resultRecordSize() const = 0;
    virtual int timesRecordSize() const = 0;
    // `data` holds the record after testId and extraValue.
    virtual void readResults(const unsigned char* data, std::size_t size) = 0;
    virtual void readTimes(const unsigned char* data, std::size_t size) {}

    // One section: fonts, lock in normal mode, run, save, unlock. `afterSave`
    // runs once the record is written and before any further screen (the
    // end-of-part lock), so the caller can store the test's new progress at
    // the same moment; its false makes the outcome SaveFailed.
    SectionOutcome administer(bool fast, const std::function<bool()>& afterSave = {});
    bool save();  // false when the record could not be written (Cancel in the file box)
    bool load();  // false when no record of this test is stored
    // The same from a record already read (a whole result record, testId
    // first): false, and nothing taken, unless it is this test's.
    bool loadRecord(const unsigned char* record, std::size_t size);
    // The same for another test of this version, so one section can score
    // a run of tests read in one pass.
    bool loadRecordOf(std::int32_t testId, const unsigned char* record, std::size_t size);
    // The times record (testId first) of a picture version, likewise.
    bool loadTimesRecord(const unsigned char* record, std::size_t size);

    bool isPictureVersion() const;
    bool loaded() const { return loaded_; }
    // The last load found the result file held by another copy (views only).
    bool busy() const { return busy_; }
    std::int32_t testId() const { return testId_; }
    std::int32_t versionId() const { return versionId_; }
    std::int32_t extraValue() const { return extraValue_; }

protected:
    // "<title> = <score>%", or "<title> (busy, try again)" while another copy
    // holds the result file.
    std::string scoreLine(const std::string& title, double score) const;

    // True for the sections whose normal run ends with the end-of-part lock.
    // administer() shows it after the record is saved, never inside run().
    virtual bool endsWithLock() const { return false; }

    // The common screens; nonzero when broken off.
    int showTitleScreen(const std::string& upper, const std::string& lower);
    int showInstructions(const std::string& body);
    // The closing password prompt of the recognition sections: repeated until
    // the right password is given.
    void endOfPartLock();
    // The section's content: picture list for picture versions, else word list.
    const ContentList* content() const;
    double monotonicMs() const;
    const std::string& text(int i) const;  // of content(); empty without one

    SectionContext context_;
    bool loaded_ = false;
    bool busy_ = false;
    const WordList* wordList_ = nullptr;
    const PictureList* pictureList_ = nullptr;
    bool fastMode_ = false;
    std::int32_t testId_;
    std::int32_t extraValue_ = 0;
    std::int32_t versionId_;
};

}  // namespace torv
