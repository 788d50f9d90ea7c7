/*
 * Converts the patient, tests and result files in an order that lets a run cut off midway start
 * over. For format 0 with an old patient file, upgrade backs that file up, converts the tests,
 * then the result files, whose entries are bounded by the converted tests, and only then copies
 * the patient records. Databases below format 3 next get their patient number counter in a file of
 * its own, and the format word is written last as the mark of completion. Failures that stop the
 * upgrade go through failUpdate, while damage it can work around goes to reportDamage.
 */
#include "records/DatabaseUpgrade.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/LegacyResultFiles.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Numbers.h"
#include "records/PatientFile.h"
#include "records/REDURAri.h"

namespace torv {

std::function<void(const char* step)> upgradeStepHook;

namespace {

// Bytes per record in the old tests file. Only the first 13 bytes and the version word at offset
// 13 have a use in the new layout.
constexpr std::size_t kOldTestSize = 113;
constexpr std::size_t kNewTestSize = TestRecord::kSize;
constexpr char kUpdateFailed[] = "Error: Could not update data files.";

void step(const char* name) {
    if (upgradeStepHook) upgradeStepHook(name);
}

// Content too short for a count word and negative counts both give 0, so callers can derive sizes
// from the result without checking it again.
std::int64_t countOf(const std::vector<unsigned char>& content) {
    return content.size() >= 4 ? std::max<std::int32_t>(getI32(content.data()), 0) : 0;
}

bool allZero(const unsigned char* p, std::size_t n) {
    return std::all_of(p, p + n, [](unsigned char b) { return b == 0; });
}

// Highest patientId + 1 among the written slots of a current tests file.
std::int64_t testsNumberFloor(const std::vector<unsigned char>& content) {
    // The count word may claim more slots than the file holds, so the smaller of the two bounds
    // the loop. The size test comes first because subtracting 4 from a shorter unsigned size would
    // wrap around.
    const std::int64_t slots = std::min<std::int64_t>(
        countOf(content), content.size() < 4 ? 0 : (content.size() - 4) / kNewTestSize);
    std::int64_t floor = 0;
    for (std::int64_t i = 0; i < slots; ++i) {
        const unsigned char* p = content.data() + 4 + i * kNewTestSize;
        if (allZero(p, kNewTestSize)) continue;
        // The sum is made in 64 bits, so a patientId of INT32_MAX does not overflow. Written slots
        // with ids 4 and 7 give a floor of 8.
        floor = std::max<std::int64_t>(floor, static_cast<std::int64_t>(getI32(p)) + 1);
    }
    return floor;
}

}  // namespace

std::vector<unsigned char> convertTestsContent(const std::vector<unsigned char>& content, int mode) {
    // With a count word of 5 and 280 bytes, whole is 276 / 113 = 2, so two slots are converted and
    // the 50 bytes after them are dropped.
    const std::int64_t count = countOf(content);
    const std::int64_t whole =
        content.size() < 4 ? 0 : (static_cast<std::int64_t>(content.size()) - 4) / kOldTestSize;
    // Only records really there: a count word above them (or a torn last
    // record) invents no tests, and the output is bounded by the input.
    const std::int64_t slots = std::min(count, whole);
    std::vector<unsigned char> out(4 + static_cast<std::size_t>(slots) * kNewTestSize, 0);
    // The count word is copied as it stands, even when it exceeds the slots written. Readers must
    // therefore bound it by the file size, as testsNumberFloor and upgrade do.
    if (content.size() >= 4) std::memcpy(out.data(), content.data(), 4);
    for (std::int64_t i = 0; i < slots; ++i) {
        const unsigned char* from = content.data() + 4 + i * kOldTestSize;
        unsigned char* to = out.data() + 4 + i * kNewTestSize;
        // A slot whose test was never written stays a never-written slot.
        if (allZero(from, kNewTestSize)) continue;
        std::memcpy(to, from, 13);
        // Mode 0 stamps version 1 whatever the old bytes say. This is why empty slots are skipped
        // above: the stamp would make them look written, and testsNumberFloor would count them as
        // patient 0.
        putI32(to + 13, mode == 0 ? 1 : getI32(from + 13));
    }
    return out;
}

// Mode 0 builds the tests file from "Tests.dat" and then deletes that source, while mode 1
// rewrites the tests file in place. A missing source in mode 0 can thus mean that an earlier run
// already finished.
bool REDURAri::ConvertTestsFile(int mode) {
    const std::string target = testsFilePath();
    const std::string source = mode == 0 ? dataPath("Tests.dat") : target;
    if (!fileExists(source)) {
        // Nothing to convert; an existing tests file is kept as it is.
        return EnsureFileExists(target, 1, env_.ui);
    }
    std::string why;
    const auto content = readWholeFile(source, &why);
    if (!content) return failUpdate(resolveCase(source), why);
    const std::string backup = resolveCase(source) + ".bak";
    // Converting twice would cut the new slots up as 113-byte records. Mode 0 needs no such test,
    // since its source is never overwritten.
    if (mode == 1) {
        // The format word is written last, so a version-1 file may already be
        // converted by a run cut off before it: then the file is exactly the
        // conversion of that run's backup, and nothing is left to do.
        if (const auto old = readWholeFile(backup); old && convertTestsContent(*old, 1) == *content) return true;
    }
    // In mode 1 source and target are the same file, so after the write below the backup is the
    // only copy of the old content.
    const BackupResult kept = keepBackup(*content, backup);
    // Reported before the result is checked, so that a file moved aside is mentioned even when the
    // backup then fails.
    noteMovedAside(backup, kept.movedAside);
    if (!kept.ok) return failUpdate(backup, "the backup could not be written and verified");
    step("tests-backup");
    if (!writeFileAtomic(target, convertTestsContent(*content, mode)))
        return failUpdate(resolveCase(target), std::strerror(errno));
    step("tests-written");
    // A working copy left by older versions of the program has no use any more.
    removeFile(dataFilePath(env_.dataFolder, "-tst.dat.tmp"));
    // Deleting the source comes after the target is written. If the run stops in between, the next
    // one converts the same source again.
    if (mode == 0 && !removeFile(source))
        return failUpdate(resolveCase(source), std::strerror(errno));
    return true;
}

// The reason is given without a full stop, since one is added here. Callers return the result
// directly as their own failure.
bool REDURAri::failUpdate(const std::string& path, const std::string& reason) {
    return fail(std::string(kUpdateFailed) + "\n\n" + path + ": " + reason + ".");
}

void REDURAri::noteMovedAside(const std::string& name, const std::string& movedTo) {
    if (movedTo.empty()) return;
    reportDamage("The file " + name + " was not made by this upgrade. It was kept as " + movedTo + ".");
}

// The format is passed by value and read again once the old patient file is copied in, so the
// copied header decides which later stages run. Format 3 falls through every stage and returns
// true.
bool REDURAri::upgrade(LockedFile& file, std::int32_t format) {
    step("begin");
    if (format == 0) {
        const std::string oldPatients = resolveCase(dataPath("Patients.dat"));
        if (fileExists(oldPatients)) {
            std::string why;
            const auto old = readWholeFile(oldPatients, &why);
            if (!old) return failUpdate(oldPatients, why);
            std::vector<unsigned char> bytes = *old;
            const auto header = static_cast<std::size_t>(PatientFile::kHeaderSize);
            // A file shorter than its header is filled up with zeros, so that the format word can
            // be read and the record copy below starts within the buffer. The backup still gets
            // the unpadded content.
            if (bytes.size() < header) bytes.resize(header, 0);
            const std::int32_t oldFormat = getI32(bytes.data() + PatientFile::kFormatOffset);
            // Refused before any file is written, so a database from a newer program stays as it
            // was.
            if (oldFormat > 3)
                return fail("Version incompatible with data files! Please update your software.", "Error");
            // The original goes only after its copy is verified.
            const std::string backup = oldPatients + ".bak";
            const BackupResult kept = keepBackup(*old, backup);
            noteMovedAside(backup, kept.movedAside);
            if (!kept.ok) return failUpdate(backup, "the backup could not be written and verified");
            step("patients-backup");
            // A failure that already set fatal_ is passed on without a second message; any other
            // gets its text here.
            if (!ConvertTestsFile(0)) return fatal_ ? false : failUpdate(testsFilePath(), "it could not be created");
            step("tests-converted");
            if (oldFormat == 0) {
                // Result entries may only name tests the tests file really holds.
                const auto tests = readWholeFile(testsFilePath());
                // This must follow the tests conversion, because it measures the new file. A count
                // word of 10 with 8 whole slots gives 8, so record numbers 0 to 7 are accepted. An
                // unreadable tests file gives 0, and every entry is left out.
                const std::int64_t maxRecords =
                    tests && tests->size() >= 4
                        ? std::min<std::int64_t>(countOf(*tests), (tests->size() - 4) / kNewTestSize)
                        : 0;
                for (const LegacyResultFile& result : kLegacyResultFiles) {
                    const LegacyConversion done = convertLegacyResultFile(env_, result, maxRecords);
                    const std::string name = resolveCase(dataFilePath(env_.dataFolder, result.suffix));
                    noteMovedAside(name + ".bak", done.movedAside);
                    if (!done.ok) return failUpdate(name, done.error);
                    // Left-out entries do not stop the upgrade. The number is worked out from the
                    // backup when the file is already converted, so a repeated run reports it
                    // again.
                    if (done.skipped > 0)
                        reportDamage(formatC("%lld entries of the old result file %s name no test of the tests "
                                             "file and were left out. The old file is kept as %s.bak.",
                                             static_cast<long long>(done.skipped), name.c_str(), name.c_str()));
                    step(result.suffix);
                }
            }
            // Records first, header last: until the header lands the file still
            // reads as format 0 and "Patients.dat" is still there to start over.
            if (!file.writeAt(PatientFile::kHeaderSize, bytes.data() + header, bytes.size() - header) ||
                !file.truncate(static_cast<std::int64_t>(bytes.size())) || !file.sync())
                return failUpdate(file.path(), std::strerror(errno));
            step("patients-records");
            if (!file.writeAt(0, bytes.data(), header) || !file.sync()) return failUpdate(file.path(), std::strerror(errno));
            step("patients-header");
            if (!removeFile(oldPatients)) return failUpdate(oldPatients, std::strerror(errno));
            step("patients-removed");
            if (!file.readI32(PatientFile::kFormatOffset, format)) return failUpdate(file.path(), "its header cannot be read");
        }
    }
    if (format == 1) {
        if (!ConvertTestsFile(1)) return fatal_ ? false : failUpdate(testsFilePath(), "it could not be created");
        step("tests-converted");
    }
    if (format >= 0 && format <= 2) {
        std::int32_t count = 0, oldWord = 0;
        // A word that cannot be read counts as 0.
        if (!file.readI32(PatientFile::kCountOffset, count)) count = 0;
        if (!file.readI32(PatientFile::kChangesOffset, oldWord)) oldWord = 0;
        // The next patient number is the highest of all sources, so no number in use is given out
        // again: an old word of 12, a highest id of 14 and a counter file of 9 give 15.
        std::int64_t next = std::max<std::int64_t>(oldWord, numberFloor(true));
        if (const auto counter = readWholeFile(counterFilePath()); counter && counter->size() >= 4)
            next = std::max<std::int64_t>(next, getI32(counter->data()));
        next = std::max<std::int64_t>(next, 0);
        std::vector<unsigned char> word(4);
        // Each source fits in 32 bits and numberFloor is capped, so the cast loses nothing.
        putI32(word.data(), static_cast<std::int32_t>(next));
        if (!writeFileAtomic(counterFilePath(), word)) return failUpdate(counterFilePath(), std::strerror(errno));
        step("counter");
        // This overwrites the old number word, so the counter file must already hold its value. A
        // run cut off after this point finds the number there.
        if (!file.writeI32(PatientFile::kChangesOffset, std::max(count, 0)) || !file.sync())
            return failUpdate(file.path(), std::strerror(errno));
        step("change-counter");
        // Until this write lands the file still reads as an older format, and the next run repeats
        // the stage.
        if (!file.writeI32(PatientFile::kFormatOffset, 3) || !file.sync())
            return failUpdate(file.path(), std::strerror(errno));
        step("format");
    }
    return true;
}

// Returns one more than the highest patientId found, or 0 when there is none. With scanFiles it
// reads the patient and tests files, so a number that only a test still carries counts too, and a
// file that cannot be read adds nothing. Otherwise it looks only at the patients in memory.
std::int32_t REDURAri::numberFloor(bool scanFiles) {
    std::int64_t floor = 0;
    if (scanFiles) {
        if (const auto content = readWholeFile(patientFilePath())) floor = PatientFile::numberFloor(*content);
        if (const auto tests = readWholeFile(testsFilePath())) floor = std::max(floor, testsNumberFloor(*tests));
    } else {
        for (const PatientRecord& p : patients_) floor = std::max<std::int64_t>(floor, static_cast<std::int64_t>(p.patientId) + 1);
    }
    // An id of INT32_MAX would give a floor one too large for the return type, so it is capped
    // there.
    return static_cast<std::int32_t>(std::min<std::int64_t>(floor, INT32_MAX));
}

}  // namespace torv
