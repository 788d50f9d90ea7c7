// The values of the export lines of many tests, scored by the sections'
// own rules from records read in one sequential pass over each result and
// times file (under its read lock), instead of one open per test and section.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "administration/TestSection.h"
#include "records/TestRecord.h"

namespace torv {

struct LineScores {
    bool scorable = false;  // the version is in the catalogue with its content
    bool visual = false;    // by the version's name
    // Verbal: IR, DR, CNS, PA, FR. Visual: VIR, VDR, consistency, archetypes,
    // variations, VPA, VFR. -1 for a completed section without its record.
    std::array<double, 7> scores{-1, -1, -1, -1, -1, -1, -1};
    int effort = 0;
    // Visual: mean times of VIR [0, 2N) correct, wrong, and of VDR [0, 2N),
    // [2N, 4N), [4N, 5N), each correct and wrong; 0 when none.
    std::array<double, 8> times{};
};

// One entry per test, in the order given.
std::vector<LineScores> scoreTests(const std::vector<TestRecord>& tests,
                                   const SectionContext& context);

// Reads fixed-size records of a data file front to back under its read lock,
// a block at a time; records must be asked for in increasing testId order.
class ResultFileScan {
public:
    // `buffer` holds the block read; one buffer serves the scans in turn.
    ResultFileScan(const Env& env, const std::string& suffix, int recordSize,
                   std::vector<unsigned char>& buffer);
    ~ResultFileScan();
    ResultFileScan(const ResultFileScan&) = delete;
    ResultFileScan& operator=(const ResultFileScan&) = delete;
    // The whole record at testId * size, or null when the file does not hold it.
    const unsigned char* record(std::int32_t testId);
    int recordSize() const { return size_; }

private:
    struct Impl;
    Impl* impl_;
    int size_;
};

}  // namespace torv
