/*
 * Runs one section of a test and keeps its records. administer() takes the section through lock,
 * run, save and unlock, calling the derived class for the run itself and for the bytes of its
 * results. Records lie in fixed-size slots at testId * record size, and each starts with its
 * testId, which loading checks before taking anything. Picture versions keep a second record of
 * times in a file of its own, written after the results and read after them.
 */
#include "administration/TestSection.h"

#include <vector>

#include "administration/ContentLists.h"
#include "administration/Lockdown.h"
#include "administration/Screens.h"
#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Numbers.h"
#include "records/TestRecord.h"

namespace torv {

// The list pointers are borrowed from the catalogue, which must outlive the section. Without a
// catalogue both stay null, and administer() then reports BrokenOff before touching any screen.
TestSection::TestSection(const SectionContext& context, std::int32_t testId, std::int32_t versionId)
    : context_(context), testId_(testId), versionId_(versionId) {
    if (context_.catalog) {
        wordList_ = context_.catalog->wordList(versionId);
        pictureList_ = context_.catalog->pictureList(versionId);
    }
}

TestSection::~TestSection() = default;

bool TestSection::isPictureVersion() const {
    return context_.catalog && context_.catalog->isPictureVersion(versionId_);
}

const ContentList* TestSection::content() const {
    if (isPictureVersion()) return pictureList_;
    return wordList_;
}

double TestSection::monotonicMs() const {
    return context_.env.clock->monotonicMs();
}

const std::string& TestSection::text(int i) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string empty;
    const ContentList* c = content();
    return c ? c->text(i) : empty;
}

SectionOutcome TestSection::administer(bool fast, const std::function<bool()>& afterSave) {
    fastMode_ = fast;
    const ContentList* list = content();
    Screens* screens = context_.screens;
    if (!list || !screens) return SectionOutcome::BrokenOff;

    screens->beginSection(*list);
    // A fast run leaves this null, so the same test skips both lock() here and unlock() at the
    // end.
    Lockdown* lockdown = fast ? nullptr : context_.lockdown;
    if (lockdown) lockdown->lock();

    const int result = fast ? runFast() : run();
    SectionOutcome outcome = SectionOutcome::BrokenOff;
    if (result == 0) {
        // save() goes first, so afterSave never stores progress for a record that failed to reach
        // the disk.
        bool stored = save();
        if (stored && afterSave) stored = afterSave();
        outcome = stored ? SectionOutcome::Completed : SectionOutcome::SaveFailed;
        // Only now, with the answers on disk, may the patient face the lock
        // that waits for the examiner: a power cut there loses nothing.
        if (!fast && endsWithLock()) endOfPartLock();
    }

    // Reached after a completed, broken off or unsaved run alike, as no return lies between lock()
    // and here. The end-of-part prompt above still runs locked; an early return added in between
    // would leave the machine locked.
    if (lockdown) lockdown->unlock();
    screens->endSection();
    return outcome;
}

namespace {

// Writes `record` at `offset` of the data file `path` without truncating it;
// a gap before the record reads as zeros.
bool writeRecordAt(const std::string& path, std::int64_t offset,
                   const std::vector<unsigned char>& record, const Env& env) {
    // A negative testId gives a negative offset and is refused before the file is created.
    if (offset < 0) return false;
    if (!EnsureFileExists(path, 0, env.ui)) return false;
    LockedFile file;
    if (!OpenWithRetry(file, path, OpenMode::WriteExclusiveNoTruncate, env.ui, env.clock)) return false;
    // The write counts only when sync() succeeds too, since afterSave and the closing lock rely on
    // the record being on disk.
    const bool ok = file.writeAt(offset, record.data(), record.size()) && file.sync();
    file.close();
    return ok;
}

// The record at `offset`, when the file holds it whole and it starts with `testId`.
// A view (`busy` given) makes one attempt and sets *busy when another copy holds the file.
bool readRecordAt(const std::string& path, std::int64_t offset, std::size_t size,
                  std::int32_t testId, std::vector<unsigned char>& record, const Env& env,
                  bool* busy = nullptr) {
    if (offset < 0 || size < 4 || !fileExists(path)) return false;
    LockedFile file;
    if (busy) {
        const OpenError error = file.tryOpen(path, OpenMode::ReadDenyWrite);
        *busy = error == OpenError::Sharing;
        if (error != OpenError::None) return false;
    } else if (!OpenWithRetry(file, path, OpenMode::ReadDenyWrite, env.ui, env.clock)) {
        return false;
    }
    record.assign(size, 0);
    const std::int64_t got = file.readUpTo(offset, record.data(), size);
    file.close();
    // A short read is refused, and so is a slot of another test. A slot that was only ever a gap
    // holds id 0, which fails for any testId other than 0.
    return got == static_cast<std::int64_t>(size) && getI32(record.data()) == testId;
}

}  // namespace

bool TestSection::save() {
    const std::size_t size = static_cast<std::size_t>(resultRecordSize());
    // The header takes 8 bytes, testId at 0 and extraValue_ at 4, so the class's own results are
    // appended from byte 8. loadRecord() relies on the same layout.
    std::vector<unsigned char> record(8, 0);
    putI32(record.data(), testId_);
    putI32(record.data() + 4, extraValue_);
    writeResults(record);
    // A class's data never spills into the next test's record.
    record.resize(size, 0);
    // With 100-byte records, test 3 occupies bytes 300 to 399. The id is widened before the
    // multiplication so that large ids don't overflow 32 bits.
    if (!writeRecordAt(dataFilePath(context_.env.dataFolder, resultFileSuffix()),
                       static_cast<std::int64_t>(testId_) * resultRecordSize(), record,
                       context_.env))
        return false;

    if (isPictureVersion()) {
        const std::size_t timesSize = static_cast<std::size_t>(timesRecordSize());
        // The times header is testId alone, 4 bytes, without an extraValue.
        std::vector<unsigned char> times(4, 0);
        putI32(times.data(), testId_);
        writeTimes(times);
        // Only what the class writes: a section without times leaves the
        // rest of its slot as it is in the file.
        if (times.size() > timesSize) times.resize(timesSize);
        if (!writeRecordAt(dataFilePath(context_.env.dataFolder, timesFileSuffix()),
                           static_cast<std::int64_t>(testId_) * timesRecordSize(), times,
                           context_.env))
            return false;
    }
    loaded_ = true;
    return true;
}

std::string TestSection::scoreLine(const std::string& title, double score) const {
    if (busy_) return title + " (busy, try again)";
    // The score is rounded to whole percent, so 66.7 gives "67%".
    return formatC("%s = %.0lf%%", title.c_str(), score);
}

// The results decide the return value. A times record that is absent or belongs to another test is
// simply not taken, and the load still succeeds.
bool TestSection::load() {
    std::vector<unsigned char> record;
    if (!readRecordAt(dataFilePath(context_.env.dataFolder, resultFileSuffix()),
                      static_cast<std::int64_t>(testId_) * resultRecordSize(),
                      static_cast<std::size_t>(resultRecordSize()), testId_, record,
                      context_.env, context_.view ? &busy_ : nullptr) ||
        !loadRecord(record.data(), record.size()))
        return false;

    if (isPictureVersion()) {
        std::vector<unsigned char> times;
        if (readRecordAt(dataFilePath(context_.env.dataFolder, timesFileSuffix()),
                         static_cast<std::int64_t>(testId_) * timesRecordSize(),
                         static_cast<std::size_t>(timesRecordSize()), testId_, times,
                         context_.env))
            loadTimesRecord(times.data(), times.size());
    }
    return true;
}

bool TestSection::loadRecord(const unsigned char* record, std::size_t size) {
    // Checked before any member is set, so a refused record leaves the earlier values in place.
    if (size < 8 || getI32(record) != testId_) return false;
    extraValue_ = getI32(record + 4);
    readResults(record + 8, size - 8);
    loaded_ = true;
    return true;
}

bool TestSection::loadRecordOf(std::int32_t testId, const unsigned char* record, std::size_t size) {
    testId_ = testId;
    // Cleared first, so that after a refused record loaded() doesn't still speak for the previous
    // test.
    loaded_ = false;
    return loadRecord(record, size);
}

bool TestSection::loadTimesRecord(const unsigned char* record, std::size_t size) {
    if (size < 4 || getI32(record) != testId_) return false;
    readTimes(record + 4, size - 4);
    return true;
}

int TestSection::showTitleScreen(const std::string& upper, const std::string& lower) {
    // Without screens the step counts as broken off, with the same nonzero code run() uses.
    if (!context_.screens) return 1;
    return context_.screens->titleScreen(upper, lower) == ScreenResult::Ok ? 0 : 1;
}

int TestSection::showInstructions(const std::string& body) {
    if (!context_.screens) return 1;
    return context_.screens->instructionScreen(body) == ScreenResult::Ok ? 0 : 1;
}

void TestSection::endOfPartLock() {
    if (!context_.screens) return;
    // Any result other than Correct asks again; the loop has no other way out.
    while (context_.screens->askPassword(text(0)) != PasswordResult::Correct) {
    }
}

}  // namespace torv
