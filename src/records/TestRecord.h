#pragma once

#include <cstdint>
#include <string>
#include <cstddef>

#include "platform/OleDate.h"

namespace torv {

struct Env;

// One administration of the test: bookkeeping only; the answers live in the
// result files keyed by testId.
struct TestRecord {
    std::int32_t patientId = 0;
    std::int32_t testId = 0;
    OleDateTime administered;
    int sectionsCompleted = 0;  // 0..5
    std::int32_t versionId = 0;
    bool valid = false;  // memory only
    int mode = 0;        // 0 not recorded, 1 oral, 2 computer

    TestRecord() = default;
    virtual ~TestRecord() = default;
    TestRecord(const TestRecord&) = default;
    TestRecord(TestRecord&&) noexcept = default;
    TestRecord& operator=(const TestRecord&) = default;
    TestRecord& operator=(TestRecord&&) noexcept = default;

    bool IsResumable() const { return sectionsCompleted < 5; }
    // Rewrites the 17 bytes at 4 + 17 * testId of the tests file.
    bool Save(const Env& env) const;

    static constexpr std::size_t kSize = 17;
    void encode(unsigned char* out) const;
    // Decodes a stored record; `valid` is left false for the caller to decide.
    static TestRecord decode(const unsigned char* in, std::int32_t testId);
};

// Flags byte of the tests file.
unsigned char encodeTestFlags(int sectionsCompleted, int mode);
void decodeTestFlags(unsigned char flags, int& sectionsCompleted, int& mode);

}  // namespace torv
