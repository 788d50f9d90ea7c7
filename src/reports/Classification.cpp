/*
 * Stateless judgements on percentage scores, where -1 means no score. A missing score is passed
 * over by BelowCutoffs but fails EffortPassed.
 */
#include "reports/Classification.h"

#include <cmath>

#include "groups/GroupSet.h"

namespace torv {

bool EffortGood(const ScoreSlots& p) {
    return scoreAbove(p[kSlotIR], 85) && scoreAbove(p[kSlotDR], 85) && scoreAbove(p[kSlotCNS], 85);
}

// Integer division drops the fraction: cut 7 of 15 words gives 700 / 15 = 46, so 46.5 is above it.
int MemoryThreshold(int cut, int words) { return words > 0 ? (cut * 100) / words : 0; }

bool MemoryGood(double score, int cut, int words) {
    return words > 0 && scoreAbove(score, MemoryThreshold(cut, words));
}

std::string Outcome(bool effortGood, bool memoryGood) {
    if (!effortGood) return "Effort poor\nResults of doubtful validity";
    return memoryGood ? "Good effort\nNormal range\nmemory" : "Good effort\nPoor memory\nConsider further investigation";
}

bool BelowCutoffs(const ScoreSlots& p, const GroupSet& set) { return BelowCutoffs(p, set.Cutoffs()); }

// Relies on IR to DRV being consecutive slots; one low score is enough.
bool BelowCutoffs(const ScoreSlots& p, const ScoreSlots& cutoffs) {
    for (int slot = kSlotIR; slot <= kSlotDRV; ++slot)
        if (p[slot] != -1 && scoreAtOrBelow(p[slot], cutoffs[slot])) return true;
    return false;
}

bool EffortPassed(const ScoreSlots& p, const GroupSet& set, int effortSubtests) {
    for (int slot = 0; slot < effortSubtests && slot < kScoreSlotCount; ++slot)
        if (p[slot] == -1 || !scoreAbove(p[slot], set.Cutoff(slot))) return false;
    return true;
}

// With a cut-off of 72.9 the limit is 72, so 72.5 passes and 72 fails.
Mark ScoreMark(double score, double cutoff) {
    if (scoreAbove(score, std::trunc(cutoff))) return {"Pass", kPassColor};
    return {"Fail", kFailColor};
}

Mark QwlMark(double score) {
    // The swapped arguments give the tolerance to the score: 90 passes, and so does 89.9999999999.
    if (!scoreAbove(90, score)) return {"Pass", kPassColor};  // score >= 90
    if (scoreAbove(score, 82.5)) return {"Caution", kCautionColor};
    return {"Fail", kFailColor};
}

bool QwlHigher(double qwl, double own) { return qwl != -1 && own != -1 && scoreAbove(qwl, own); }

// Any answer but 1 counts as No, even 0; effortParagraph() leaves unanswered tests out beforehand.
bool SelfReportConsistent(bool effortPassed, int effortAnswer) { return effortPassed == (effortAnswer == 1); }

}  // namespace torv
