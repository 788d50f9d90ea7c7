// Every valid record of the tests file, grouped by patient and kept in file
// order within a patient. One instance serves all patients of a document; it
// rereads the file only when the file's stamp changed since the last read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataFiles.h"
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
    // A test just added: visible at once, reread with the file next time.
    void add(const TestRecord& test);

    std::size_t size() const { return records_.size() + added_.size(); }
    // Highest patientId of any cached test, or -1.
    std::int32_t maxPatientId() const;
    std::string path() const;
    const Env& env() const { return env_; }
    const VersionLookup* versions() const { return versions_; }
    const std::optional<FileStamp>& stamp() const { return stamp_; }

private:
    // Decoded form kept small: half a million of these are held at once.
    struct Slot {
        double administered;
        std::int32_t patientId;
        std::int32_t testId;
        std::int32_t versionId;
        unsigned char flags;
    };
    static TestRecord expand(const Slot& slot);
    bool reread();
    void group();

    Env env_;
    const VersionLookup* versions_;
    std::optional<FileStamp> stamp_;
    std::vector<unsigned char> buffer_;     // file content, reused across rereads
    std::vector<Slot> records_;             // file order
    std::vector<std::uint32_t> byPatient_;  // indices into records_, grouped by patientId
    std::vector<std::uint32_t> start_;      // dense ids: first byPatient_ slot of patientId - minId_
    std::int64_t minId_ = 0;
    std::vector<TestRecord> added_;
};

}  // namespace torv
