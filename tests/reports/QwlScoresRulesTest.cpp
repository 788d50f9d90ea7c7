/*
 * Checks both directions between subtest scores and the dialog's texts. openTexts turns stored
 * scores and a type into five box texts and a list index; validate turns box texts and a list
 * index back into scores and a type, or into an error message. A missing score is an empty text on
 * one side and -1 on the other, which keeps it apart from a real 0.
 */
#include <gtest/gtest.h>

#include "records/Vocabulary.h"
#include "reports/QwlScoresRules.h"

namespace torv {
namespace {

QwlTexts onlyIr(const std::string& text) { return {text, "", "", "", ""}; }

TEST(QwlScoresOpening, ScoresShownShortestAndMissingOnesEmpty) {
    SubtestScores s;
    s.ir = 90;
    s.dr = 87.25;
    s.cns = 0;
    s.fr = 100;
    const QwlOpening o = openTexts(s, 1);
    EXPECT_EQ(o.texts, (QwlTexts{"90", "87.25", "0", "", "100"}));
    EXPECT_EQ(o.listIndex, 1);
}

TEST(QwlScoresOpening, ListShowsOralUnlessTheTypeIsOralOrComputer) {
    struct Case {
        int qwlType, listIndex;
    };
    // Only a type that is 1 once the pass or fail mark is set aside picks entry 1; 2, 3 and -1
    // fall back to entry 0.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}, Case{3, 0}, Case{1 | kQwlPassMark, 1},
                         Case{1 | kQwlFailMark, 1}, Case{2 | kQwlPassMark, 0}, Case{-1, 0}})
        EXPECT_EQ(openTexts(SubtestScores(), c.qwlType).listIndex, c.listIndex) << c.qwlType;
}

TEST(QwlScoresOk, AcceptedTexts) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case c : {Case{" 87.5 ", 87.5}, Case{"\t87.5", 87.5}, Case{"100", 100}, Case{"0", 0},
                         Case{"0.0", 0}, Case{".5", 0.5}, Case{"1e2", 100}, Case{"+42", 42}}) {
        const QwlResult r = validate(onlyIr(c.text), 0);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.scores.ir, c.value) << c.text;
        EXPECT_EQ(r.scores.dr, -1);
    }
    // "-0" is a score of 0, shown as "0" next time.
    const QwlResult minusZero = validate(onlyIr("-0"), 0);
    // Comparing the number with 0 would prove nothing, because -0.0 equals 0.0; a kept sign would
    // show only in the text.
    ASSERT_TRUE(minusZero.ok);
    EXPECT_EQ(openTexts(minusZero.scores, 0).texts[0], "0");
}

TEST(QwlScoresOk, RefusedTextsGiveTheMessageAndNoScores) {
    for (const char* text :
         {"100.1", "-1", "85%", "nan", "inf", "0x10", "abc", "5 5", "1e3", "?", "-", "."}) {
        // The bad box is the last one: boxes before it must not count either.
        const QwlResult r = validate({"50", "60", "70", "80", text}, 1);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.message,
                  "All inputs must be either expressed as percentages between 0 and 100 or left "
                  "blank. Please try again.")
            << text;
        EXPECT_EQ(r.caption, "TORV");
        EXPECT_EQ(r.icon, Icon::Error);
    }
}

TEST(QwlScoresOk, TypeIsTheListChoiceWhenAnyScoreIsGivenElseNo) {
    // With every box blank the list choice is dropped and the type is 2; a lone space counts as
    // blank.
    EXPECT_EQ(validate({"", " ", "", "", ""}, 1).qwlType, 2);
    EXPECT_EQ(validate({"", "", "", "", ""}, 0).qwlType, 2);
    const QwlResult r = validate({"", "", "", "", "12"}, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.qwlType, 1);
    EXPECT_EQ(r.scores.fr, 12);
    EXPECT_EQ(r.scores.ir, -1);
    EXPECT_EQ(validate({"33", "", "", "", ""}, 0).qwlType, 0);
}

}  // namespace
}  // namespace torv
