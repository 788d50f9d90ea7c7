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
    std::string path() const;
    const Env& env() const { return env_; }
    const VersionLookup* versions() const { return versions_; }

private:
    bool reread(const FileStamp& stamp);

    Env env_;
    const VersionLookup* versions_;
    std::optional<FileStamp> stamp_;
    std::vector<TestRecord> records_;      // file order
    std::vector<std::uint32_t> byPatient_;  // indices into records_, grouped by patientId
    std::vector<std::uint32_t> start_;      // first byPatient_ slot of patientId - minId_
    std::int64_t minId_ = 0;
    std::vector<TestRecord> added_;
};

}  // namespace torv
