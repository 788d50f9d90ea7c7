#include "records/DatabaseUpgrade.h"

#include <algorithm>
#include <cstring>

#include "records/LegacyResultFiles.h"
#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "records/PatientFile.h"
#include "records/REDURAri.h"

namespace torv {

std::function<void(const char* step)> upgradeStepHook;

namespace {

constexpr std::size_t kOldTestSize = 113;
constexpr std::size_t kNewTestSize = TestRecord::kSize;
constexpr char kUpdateFailed[] = "Error: Could not update data files.";

void step(const char* name) {
    if (upgradeStepHook) upgradeStepHook(name);
}

std::int64_t countOf(const std::vector<unsigned char>& content) {
    return content.size() >= 4 ? std::max<std::int32_t>(getI32(content.data()), 0) : 0;
}

bool allZero(const unsigned char* p, std::size_t n) {
    return std::all_of(p, p + n, [](unsigned char b) { return b == 0; });
}

// Highest patientId + 1 among the written slots of a tests file's content.
std::int64_t testsNumberFloor(const std::vector<unsigned char>& content) {
    const std::size_t size = testsRecordSize(content);
    const std::int64_t slots =
        std::min<std::int64_t>(countOf(content), content.size() < 4 ? 0 : (content.size() - 4) / size);
    std::int64_t floor = 0;
    for (std::int64_t i = 0; i < slots; ++i) {
        const unsigned char* p = content.data() + 4 + i * size;
        if (allZero(p, kNewTestSize)) continue;
        floor = std::max<std::int64_t>(floor, static_cast<std::int64_t>(getI32(p)) + 1);
    }
    return floor;
}

}  // namespace

std::size_t testsRecordSize(const std::vector<unsigned char>& content) {
    const std::int64_t count = countOf(content);
    return static_cast<std::int64_t>(content.size()) <= 4 + static_cast<std::int64_t>(kNewTestSize) * count
               ? kNewTestSize
               : kOldTestSize;
}

std::vector<unsigned char> convertTestsContent(const std::vector<unsigned char>& content, int mode) {
    if (testsRecordSize(content) == kNewTestSize) return content;
    const std::int64_t count = countOf(content);
    const std::int64_t slots =
        std::min<std::int64_t>(count, (static_cast<std::int64_t>(content.size()) - 4) / kOldTestSize);
    std::vector<unsigned char> out(4 + static_cast<std::size_t>(slots) * kNewTestSize, 0);
    std::memcpy(out.data(), content.data(), 4);
    for (std::int64_t i = 0; i < slots; ++i) {
        const unsigned char* from = content.data() + 4 + i * kOldTestSize;
        unsigned char* to = out.data() + 4 + i * kNewTestSize;
        // A slot whose test was never written stays a never-written slot.
        if (allZero(from, kNewTestSize)) continue;
        std::memcpy(to, from, 13);
        putI32(to + 13, mode == 0 ? 1 : getI32(from + 13));
    }
    return out;
}

bool REDURAri::ConvertTestsFile(int mode) {
    const std::string target = testsFilePath();
    const std::string source = mode == 0 ? dataPath("Tests.dat") : target;
    if (!fileExists(source)) {
        // Nothing to convert; an existing tests file is kept as it is.
        return EnsureFileExists(target, 1, env_.ui);
    }
    const auto content = readWholeFile(source);
    if (!content) return false;
    if (mode == 1 && testsRecordSize(*content) == kNewTestSize) return true;
    if (!copyFile(source, resolveCase(source) + ".bak", false)) return false;
    step("tests-backup");
    if (!writeFileAtomic(target, convertTestsContent(*content, mode))) return false;
    step("tests-written");
    // A working copy left by older versions of the program has no use any more.
    removeFile(dataFilePath(env_.dataFolder, "-tst.dat.tmp"));
    if (mode == 0 && !removeFile(source)) return false;
    return true;
}

bool REDURAri::upgrade(LockedFile& file, std::int32_t format) {
    step("begin");
    if (format == 0) {
        const std::string oldPatients = dataPath("Patients.dat");
        if (fileExists(oldPatients)) {
            const auto old = readWholeFile(oldPatients);
            if (!old) return fail(kUpdateFailed);
            std::vector<unsigned char> bytes = *old;
            const auto header = static_cast<std::size_t>(PatientFile::kHeaderSize);
            if (bytes.size() < header) bytes.resize(header, 0);
            const std::int32_t oldFormat = getI32(bytes.data() + PatientFile::kFormatOffset);
            if (oldFormat > 3)
                return fail("Version incompatible with data files! Please update your software.", "Error");
            if (!copyFile(oldPatients, resolveCase(oldPatients) + ".bak", false)) return fail(kUpdateFailed);
            step("patients-backup");
            if (!ConvertTestsFile(0)) return fail(kUpdateFailed);
            step("tests-converted");
            if (oldFormat == 0) {
                const auto tests = readWholeFile(testsFilePath());
                const std::int64_t maxRecords = tests ? countOf(*tests) : 0;
                for (const LegacyResultFile& result : kLegacyResultFiles) {
                    if (!convertLegacyResultFile(env_, result, maxRecords)) return fail(kUpdateFailed);
                    step(result.suffix);
                }
            }
            // Records first, header last: until the header lands the file still
            // reads as format 0 and "Patients.dat" is still there to start over.
            if (!file.writeAt(PatientFile::kHeaderSize, bytes.data() + header, bytes.size() - header) ||
                !file.truncate(static_cast<std::int64_t>(bytes.size())) || !file.sync())
                return fail(kUpdateFailed);
            step("patients-records");
            if (!file.writeAt(0, bytes.data(), header) || !file.sync()) return fail(kUpdateFailed);
            step("patients-header");
            if (!removeFile(oldPatients)) return fail(kUpdateFailed);
            step("patients-removed");
            if (!file.readI32(PatientFile::kFormatOffset, format)) return fail(kUpdateFailed);
        }
    }
    if (format == 1) {
        if (!ConvertTestsFile(1)) return fail(kUpdateFailed);
        step("tests-converted");
    }
    if (format >= 0 && format <= 2) {
        std::int32_t count = 0, oldWord = 0;
        if (!file.readI32(PatientFile::kCountOffset, count)) count = 0;
        if (!file.readI32(PatientFile::kChangesOffset, oldWord)) oldWord = 0;
        std::int64_t next = std::max<std::int64_t>(oldWord, numberFloor(true));
        if (const auto counter = readWholeFile(counterFilePath()); counter && counter->size() >= 4)
            next = std::max<std::int64_t>(next, getI32(counter->data()));
        next = std::max<std::int64_t>(next, 0);
        std::vector<unsigned char> word(4);
        putI32(word.data(), static_cast<std::int32_t>(next));
        if (!writeFileAtomic(counterFilePath(), word)) return fail(kUpdateFailed);
        step("counter");
        if (!file.writeI32(PatientFile::kChangesOffset, std::max(count, 0)) || !file.sync()) return fail(kUpdateFailed);
        step("change-counter");
        if (!file.writeI32(PatientFile::kFormatOffset, 3) || !file.sync()) return fail(kUpdateFailed);
        step("format");
    }
    return true;
}

std::int32_t REDURAri::numberFloor(bool scanFiles) {
    std::int64_t floor = 0;
    if (scanFiles) {
        if (const auto content = readWholeFile(patientFilePath())) floor = PatientFile::numberFloor(*content);
        if (const auto tests = readWholeFile(testsFilePath())) floor = std::max(floor, testsNumberFloor(*tests));
    } else {
        for (const PatientRecord& p : patients_) floor = std::max<std::int64_t>(floor, static_cast<std::int64_t>(p.patientId) + 1);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(floor, INT32_MAX));
}

}  // namespace torv
