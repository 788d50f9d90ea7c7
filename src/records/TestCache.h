// Every valid record of the tests file, grouped by patient and kept in file
// order within a patient. One instance serves all patients of a document; it
// rereads the file only when the file's stamp changed since the last read.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/LockedFile.h"
#include "platform/Ports.h"
#include "records/TestRecord.h"

namespace torv {

class VersionLookup;

class TestCache {
public:
    TestCache(Env env, const VersionLookup* versions);

    // Rereads the tests file when it changed. A read that fails (the retry was
    // cancelled) keeps the records the cache had and tries again next time.
    void refresh();
    // Copies of one patient's tests in testId order.
    std::vector<TestRecord> testsOf(std::int32_t patientId) const;
    // How many tests testsOf() gives, without copying them.
    std::size_t countOf(std::int32_t patientId) const;
    // Times refresh() looked at the file (a listing of every patient looks once).
    std::uint64_t refreshes() const { return refreshes_; }
    // A test just added: visible at once, reread with the file next time.
    void add(const TestRecord& test);

    std::size_t size() const { return validCount_ + added_.size(); }
    // Highest patientId of any cached test, or -1.
    std::int32_t maxPatientId() const;
    std::string path() const;
    const Env& env() const { return env_; }
    const VersionLookup* versions() const { return versions_; }
    const std::optional<FileStamp>& stamp() const { return stamp_; }
    // Whether the last look found the file unreadable (the reason was shown).
    bool unreadable() const { return failedStamp_.has_value(); }

private:
    TestRecord slot(std::uint32_t index) const;
    // `unsure`: the file's stamp is unchanged but too recent to prove it.
    bool reread(bool unsure = false);
    void clear();
    bool valid(const unsigned char* data, std::int64_t slot) const;
    // Index rebuilt from scratch over buffer_ and valid_.
    void rebuild();
    // Index patched for the slots that changed since the last read; false when
    // the change is not one of new tests only (the caller then rebuilds).
    bool patch(const std::vector<unsigned char>& old, std::int64_t oldSlots);
    void groupSparse(std::int64_t slots);

    Env env_;
    const VersionLookup* versions_;
    std::optional<FileStamp> stamp_;
    // The file content is kept and records are decoded when asked for: a
    // reread then costs one read and a pass over the patient numbers.
    std::vector<unsigned char> buffer_;
    // Ids are handed out in sequence, so the index is a counting sort: the
    // tests of patient id are byPatient_[start_[id - minId_] .. start_[id - minId_ + 1]).
    // Ids too far apart for that fall back to keys_ searched by halving.
    std::vector<std::uint32_t> byPatient_;  // slots, grouped by patient, file order within
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> keys_;       // sparse ids only: patientId - minId_ of byPatient_[k]
    std::int64_t minId_ = 0;
    std::int64_t maxId_ = -1;
    std::size_t validCount_ = 0;
    // A reread fills these and swaps them in only when it succeeded.
    std::vector<unsigned char> spareBuffer_;
    std::int64_t slots_ = 0;            // whole slots in buffer_
    std::vector<unsigned char> valid_;  // per slot of buffer_
    std::vector<std::uint32_t> counts_;
    std::vector<TestRecord> added_;
    OpenError failure_ = OpenError::None;  // of the last open
    std::optional<FileStamp> failedStamp_;  // the file as it was when it could not be read
    std::chrono::steady_clock::time_point lastRead_{};
    std::uint64_t refreshes_ = 0;
    // The run of byPatient_ that holds a patient's cached slots.
    std::pair<const std::uint32_t*, const std::uint32_t*> runOf(std::int32_t patientId) const;
};

}  // namespace torv
