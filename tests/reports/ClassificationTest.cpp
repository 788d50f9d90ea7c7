/*
 * Pins down how percentage scores become effort and memory verdicts, outcome texts and coloured
 * marks. Two small helpers build the score slots and a parsed cut-off set, and the longer tests
 * run tables of cases through the free functions. Two ideas run through the tables: -1 stands for
 * a missing score, and a score exactly at an effort or memory limit is not above it. Some inputs
 * carry a tiny floating-point excess, so the comparisons have to absorb rounding error.
 */
#include <gtest/gtest.h>

#include <string>

#include "groups/GroupSet.h"
#include "reports/Classification.h"

namespace torv {
namespace {

// The parameters run IR, DR, CNS, PA, FR, DRA, DRV, and an omitted one becomes -1. To give DRA and
// DRV a case must also spell out PA and FR, as -1 if they are absent.
ScoreSlots slots(double ir, double dr, double cns, double pa = -1, double fr = -1, double dra = -1, double drv = -1) {
    ScoreSlots p;
    p[kSlotIR] = ir;
    p[kSlotDR] = dr;
    p[kSlotCNS] = cns;
    p[kSlotDRA] = dra;
    p[kSlotDRV] = drv;
    p[kSlotPA] = pa;
    p[kSlotFR] = fr;
    return p;
}

// The values sit between a leading 0 and a trailing 1 and form one record ending in CRLF. The IR
// and DR cut-offs come first.
GroupSet cutoffs(const std::string& values) { return GroupSet::parse("0 " + values + " 1\r\n"); }

// 11 of 20 free-recall words, computed as the section does.
const double kFr11of20 = 11.0 / 10.0 * 50.0;

TEST(Classification, EffortIsGoodOnlyAboveEightyFiveInAllThree) {
    // If this literal collapsed to 85, the rounding case below would merely repeat the plain case
    // at the limit.
    ASSERT_GT(85.00000000000001, 85.0);
    struct Case {
        ScoreSlots p;
        bool good;
    } cases[] = {
        {slots(85.5, 85.5, 85.5), true},  {slots(90, 90, 85), false},
        {slots(85, 100, 100), false},     {slots(100, 95, 95), true},
        {slots(-1, 100, 100), false},     {slots(85.00000000000001, 90, 90), false},  // 85 plus rounding error
        {slots(85.000001, 90, 90), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffortGood(c.p), c.good) << c.p[0] << " " << c.p[1] << " " << c.p[2];
}

TEST(Classification, MemoryIsGoodAboveTheWholeNumberThreshold) {
    ASSERT_GT(kFr11of20, 55.0);
    // A good score lies above cut * 100 / words, with the quotient cut to a whole number. A word
    // count of 0 gives false, and so does a missing score even when the cut is 0.
    struct Case {
        double score;
        int cut;
        int words;
        bool good;
    } cases[] = {
        {80, 8, 10, false},  {90, 8, 10, true},           // PA, n = 10, cPA 8: threshold 80
        {50, 10, 20, false}, {55, 10, 20, true},          // FR, 2n words, cFR 10: threshold 50
        {10, 0, 10, true},   {0, 0, 10, false},           // cPA 0: anything above 0
        {100, 10, 10, false},                             // cPA 10: nothing
        {kFr11of20, 11, 20, false},                       // 11 of 20 against cFR 11 is at the cut-off
        {60, 11, 20, true},
        {34, 1, 3, true},    {33.4, 1, 3, true},  {33, 1, 3, false},  // 100 / 3 truncates to 33
        {90, 9, 10, false},  {-1, 0, 10, false},  {50, 5, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryGood(c.score, c.cut, c.words), c.good) << c.score << " " << c.cut << "/" << c.words;
    EXPECT_EQ(MemoryThreshold(10, 20), 50);
    // 800 / 12 is 66.67, so 66 shows truncation where rounding would give 67.
    EXPECT_EQ(MemoryThreshold(8, 12), 66);
}

TEST(Classification, OutcomeTextsWithTheirLineBreaks) {
    EXPECT_EQ(Outcome(true, true), "Good effort\nNormal range\nmemory");
    EXPECT_EQ(Outcome(true, false), "Good effort\nPoor memory\nConsider further investigation");
    // Poor effort hides the memory verdict: both values of the second argument give the same text.
    EXPECT_EQ(Outcome(false, true), "Effort poor\nResults of doubtful validity");
    EXPECT_EQ(Outcome(false, false), "Effort poor\nResults of doubtful validity");
}

TEST(Classification, CutOffComparisonsCountAScoreAtTheCutOffAsBelowIt) {
    const GroupSet set = cutoffs("85 85.6 80 70 70 50 30");
    // BelowCutoffs and EffortPassed are not opposites: a missing DR is neither below nor passed.
    // The last argument of EffortPassed is the number of effort scores that must pass, so DRV 70
    // against 70 passes with 3 and fails with 5, while BelowCutoffs looks at DRV unasked.
    struct Case {
        const char* what;
        ScoreSlots p;
        bool below;
        bool passed3;
        bool passed5;
    } cases[] = {
        {"all above", slots(90, 90, 90, 50, 20, 80, 80), false, true, true},
        {"DR equal to its cut-off", slots(90, 85.6, 90), true, false, false},
        {"IR 85 plus rounding error", slots(85.00000000000001, 90, 90), true, false, false},
        {"85.3 against 85.6", slots(90, 85.3, 90), true, false, false},
        {"a missing effort score", slots(90, -1, 90), false, false, false},
        {"only PA and FR low", slots(90, 90, 90, 0, 0, 80, 80), false, true, true},
        {"DRV at its cut-off", slots(90, 90, 90, -1, -1, 80, 70), true, true, false},
        {"no DRA or DRV (verbal)", slots(90, 90, 90), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BelowCutoffs(c.p, set), c.below);
        EXPECT_EQ(EffortPassed(c.p, set, 3), c.passed3);
        EXPECT_EQ(EffortPassed(c.p, set, 5), c.passed5);
    }
}

TEST(Classification, MarksAndTheirColours) {
    struct Case {
        double score;
        double cutoff;
        const char* mark;
    } scoreMarks[] = {
        {85.3, 85.6, "Pass"},  // the cut-off is truncated to 85 here, unlike EffortPassed
        {85, 85.6, "Fail"},
        {85.00000000000001, 85, "Fail"},
        {86, 85, "Pass"},
        {-1, 0, "Fail"},
    };
    for (const Case& c : scoreMarks) EXPECT_EQ(ScoreMark(c.score, c.cutoff).text, c.mark) << c.score;
    EXPECT_EQ(ScoreMark(90, 85).color, (Color{0, 128, 0}));
    EXPECT_EQ(ScoreMark(80, 85).color, (Color{255, 0, 0}));

    // The caution band excludes both its ends: 90 already passes and 82.5 still fails. A rounding
    // error just short of 90 or just over 82.5 does not move the mark.
    struct Qwl {
        double score;
        Mark mark;
    } qwl[] = {
        {90.0, {"Pass", {0, 128, 0}}},       {100, {"Pass", {0, 128, 0}}},
        {89.99999999999999, {"Pass", {0, 128, 0}}},
        {89.9, {"Caution", {213, 132, 23}}}, {82.6, {"Caution", {213, 132, 23}}},
        {82.5, {"Fail", {255, 0, 0}}},       {82.50000000000001, {"Fail", {255, 0, 0}}},
        {0, {"Fail", {255, 0, 0}}},
    };
    for (const Qwl& q : qwl) EXPECT_EQ(QwlMark(q.score), q.mark) << q.score;
}

TEST(Classification, QwlHigherNeedsBothScoresAndSelfReportMatchesTheAnswer) {
    // The QWL score comes first and the test score second. The lead must exceed rounding error,
    // and neither score may be -1.
    EXPECT_TRUE(QwlHigher(90, 85));
    EXPECT_FALSE(QwlHigher(85, 85));
    EXPECT_FALSE(QwlHigher(85.00000000000001, 85));
    EXPECT_FALSE(QwlHigher(70, -1));  // a QWL PA for a test without a PA section
    EXPECT_FALSE(QwlHigher(-1, 50));
    EXPECT_TRUE(SelfReportConsistent(true, 1));
    EXPECT_TRUE(SelfReportConsistent(false, 2));
    EXPECT_FALSE(SelfReportConsistent(true, 2));
    EXPECT_FALSE(SelfReportConsistent(false, 1));
    EXPECT_FALSE(SelfReportConsistent(true, 0));
}

}  // namespace
}  // namespace torv
