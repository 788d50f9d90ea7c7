// The judgements the reports draw from a test's percentage scores: effort,
// memory, the outcome statement, the cut-off comparisons, the QWL marks and
// self-report. Every comparison with a threshold or cut-off counts a score
// within 1e-9 of it as equal to it, so a score computed as 55.00000000000001
// is not "above 55".
#pragma once

#include <string>

#include "administration/ScoreSlots.h"
#include "printing/Canvas.h"

namespace torv {

class GroupSet;

inline constexpr double kScoreTolerance = 1e-9;

// a > b and a <= b with the tolerance.
inline bool scoreAbove(double score, double threshold) { return score > threshold + kScoreTolerance; }
inline bool scoreAtOrBelow(double score, double threshold) { return !scoreAbove(score, threshold); }

// IR, DR and CNS all above 85 (fixed, not the version's cut-offs).
bool EffortGood(const ScoreSlots& p);
// The score above (cut * 100) / words in whole numbers: PA with words = n, FR with 2n.
int MemoryThreshold(int cut, int words);
bool MemoryGood(double score, int cut, int words);
// "Good effort\nNormal range\nmemory" and the two others.
std::string Outcome(bool effortGood, bool memoryGood);
// A score of IR, DR, CNS, DRA or DRV at or below its cut-off.
bool BelowCutoffs(const ScoreSlots& p, const GroupSet& set);
bool BelowCutoffs(const ScoreSlots& p, const ScoreSlots& cutoffs);
// The first `effortSubtests` slots (3 verbal, 5 non-verbal) all above their cut-offs.
bool EffortPassed(const ScoreSlots& p, const GroupSet& set, int effortSubtests);

struct Mark {
    std::string text;
    Color color;
    bool operator==(const Mark&) const = default;
};
inline constexpr Color kPassColor{0, 128, 0};
inline constexpr Color kCautionColor{213, 132, 23};
inline constexpr Color kFailColor{255, 0, 0};

// "Pass" above the cut-off truncated to a whole number, else "Fail".
Mark ScoreMark(double score, double cutoff);
// "Pass" from 90, "Caution" above 82.5, "Fail" at or below it.
Mark QwlMark(double score);
// Both given and the QWL score the greater.
bool QwlHigher(double qwl, double own);
bool SelfReportConsistent(bool effortPassed, int effortAnswer);

}  // namespace torv
