/*
 * Exercises the two word-recognition sections from stored record to full administration, together
 * with the study and trial models they run on. Most section tests write through one section object
 * and read back through a new one on the same folder, so the file and not memory supplies the
 * result. Answers are byte codes throughout: 0 right, 1 wrong, 2 not answered. Delayed results
 * also depend on the immediate record, because consistency compares the two files. The models are
 * driven by hand with times in milliseconds, while the run tests script the screens and check
 * their order, the saved bytes and the closing unlock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "administration/Lockdown.h"
#include "administration/RecognitionSection.h"
#include "administration/Sound.h"
#include "administration/StudyModel.h"
#include "administration/TrialModel.h"
#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "support/FakePorts.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedScreens.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "support/Worlds.h"

namespace torv {
namespace {

using testing::ScriptedScreens;
using testing::ScriptedUi;
using testing::TempDir;

constexpr int kVersion = testing::VerbalWorld::kVersion;

// A data folder holding one verbal version of `items` items in position order.
struct Folder : testing::VerbalWorld {
    // The context must point at the lockdown before a section runs, since the full runs below
    // expect a "lock" call first and "unlock" last.
    explicit Folder(int items = 10) : VerbalWorld(items) { context.lockdown = &lockdown; }
    // Returns unsigned bytes so that answer codes compare directly with vectors and getI32 can
    // read the record fields in place.
    std::vector<unsigned char> file(const std::string& name) const {
        const std::string text = dir.read(name);
        return {text.begin(), text.end()};
    }
};

std::vector<unsigned char> codes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) out.push_back(static_cast<unsigned char>(v));
    return out;
}

// Builds `zeros` right answers followed by wrong ones: pattern(17, 20) is 17 zeros and 3 ones, a
// score of 85. `zeros` must not exceed `total`, because fill_n does not check the end of the
// vector.
std::vector<unsigned char> pattern(int zeros, int total) {
    std::vector<unsigned char> out(static_cast<std::size_t>(total), 1);
    std::fill_n(out.begin(), zeros, 0);
    return out;
}

TEST(RecognitionScore, PercentCorrectOverBothWordsOfEveryPairFromTheStoredRecord) {
    Folder f(10);
    {
        // The inner scope ends the writing section before the reading one is built, so the 85
        // below can come only from the file.
        ImmediateRecognitionSection ir(f.context, 4, kVersion);
        ir.setResponses(pattern(17, 20));
        ASSERT_TRUE(ir.save());
    }
    ImmediateRecognitionSection reread(f.context, 4, kVersion);
    EXPECT_NEAR(reread.score(), 85.0, 1e-9);
    std::vector<std::string> lines;
    reread.addTreeLines(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Immediate Recognition = 85%"});

    // Another test's slot, a slot beyond the end and another section's file: nothing stored.
    EXPECT_EQ(ImmediateRecognitionSection(f.context, 2, kVersion).score(), -1);
    // Saving test 4 makes a file of 5 * 28 = 140 bytes. Test 2's slot at 56 is a gap of zeros,
    // which must not be taken for all-right answers; test 9's slot would start at 252, past the
    // end.
    EXPECT_EQ(ImmediateRecognitionSection(f.context, 9, kVersion).score(), -1);
    DelayedRecognitionSection dr(f.context, 4, kVersion);
    EXPECT_EQ(dr.score(), -1);
    lines.clear();
    dr.addTreeLines(lines);
    // The "nothing stored" value is printed as it is, so a missing record shows as -1% and not as
    // 0%, which would be a real score.
    EXPECT_EQ(lines, (std::vector<std::string>{"Delayed Recognition = -1%", "Consistency = -1%"}));
}

TEST(RecognitionRecord, LiesAtTestIdTimesTwentyEightWithZeroGapsAndKeepsItsNeighbours) {
    Folder f(4);
    // The higher id is saved first on purpose: the file grows to 112 bytes at once, and saving
    // test 1 afterwards has to write inside it without truncating or disturbing record 3.
    ImmediateRecognitionSection third(f.context, 3, kVersion);
    third.setResponses(codes({0, 1, 2, 0, 1, 1, 0, 2}));
    ASSERT_TRUE(third.save());
    ImmediateRecognitionSection first(f.context, 1, kVersion);
    first.setResponses(codes({1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(first.save());

    const auto bytes = f.file("TORV-ir.dat");
    ASSERT_EQ(bytes.size(), 4u * 28);
    EXPECT_TRUE(
        std::all_of(bytes.begin(), bytes.begin() + 28, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(getI32(bytes.data() + 28), 1);
    // Record 3 starts at 3 * 28 = 84: the test id at 84, the extra value at 88 and the answer
    // codes from 92 to the end at 112.
    EXPECT_EQ(getI32(bytes.data() + 84), 3);
    EXPECT_EQ(getI32(bytes.data() + 88), 0);  // extraValue
    // The answer area has a fixed 20 bytes. Four items fill 8 of them and the remaining 12 are
    // zero, the same byte as a right answer, so the number of answers has to come from the version
    // and not from the record.
    const std::vector<unsigned char> expected = {0, 1, 2, 0, 1, 1, 0, 2, 0, 0,
                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 92, bytes.end()), expected);
    // No times file for a verbal version.
    EXPECT_FALSE(fileExists(f.dir.file("TORV-ir-rt.dat")));
}

TEST(RecognitionConsistency, CountsEqualStoredCodesOfBothSections) {
    Folder f(2);
    ImmediateRecognitionSection ir(f.context, 1, kVersion);
    ir.setResponses(codes({0, 0, 1, 0}));
    DelayedRecognitionSection dr(f.context, 1, kVersion);
    dr.setResponses(codes({0, 1, 1, 1}));
    ASSERT_TRUE(dr.save());
    // Consistency needs both records. With only the delayed one on disk it is -1, even though the
    // delayed score could already be worked out.
    EXPECT_EQ(DelayedRecognitionSection(f.context, 1, kVersion).consistency(), -1);  // IR missing
    ASSERT_TRUE(ir.save());
    DelayedRecognitionSection reread(f.context, 1, kVersion);
    // The codes agree at positions 0 (both right) and 2 (both wrong), so shared mistakes count as
    // agreement too: 2 of 4 is 50%. The delayed score alone is 1 of 4, the 25% below.
    EXPECT_NEAR(reread.consistency(), 50.0, 1e-9);  // 2 agreements of 4
    std::vector<std::string> lines;
    reread.addTreeLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Delayed Recognition = 25%", "Consistency = 50%"}));
}

TEST(RecognitionFromCounts, PatternsGiveTheEnteredCountsAndNeverLookComputerized) {
    struct Case {
        int ir, dr, cns;
    };
    // The counts of a case must fit together. For 17, 15, 14 the sections differ in 20 - 14 = 6
    // answers; (6 + 17 - 15) / 2 = 4 are right only in the immediate part and 2 only in the
    // delayed part, which leaves 13 right in both and 1 wrong in both.
    for (const Case c : {Case{20, 20, 20}, Case{15, 15, 20}, Case{17, 15, 14}, Case{10, 14, 6},
                         Case{0, 20, 0}, Case{12, 3, 7}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.ir, c.dr, c.cns}));
        Folder f(10);
        const auto ir = ImmediateRecognitionSection::fromScore(f.context, c.ir, kVersion, 2);
        const auto dr =
            DelayedRecognitionSection::fromScore(f.context, c.dr, c.cns, c.ir, kVersion, 2);
        ASSERT_TRUE(ir->loaded());
        ASSERT_TRUE(dr);
        ASSERT_TRUE(dr->loaded());
        ImmediateRecognitionSection irBack(f.context, 2, kVersion);
        DelayedRecognitionSection drBack(f.context, 2, kVersion);
        // Ten items give 20 answers, so each counts for 5 percent. Both sections are read back
        // from disk, which shows that fromScore saves as well as builds the pattern.
        EXPECT_NEAR(irBack.score(), c.ir * 5.0, 1e-9);
        EXPECT_NEAR(drBack.score(), c.dr * 5.0, 1e-9);
        EXPECT_NEAR(drBack.consistency(), c.cns * 5.0, 1e-9);
        EXPECT_FALSE(irBack.lookedComputerized());
        EXPECT_FALSE(drBack.lookedComputerized());
        EXPECT_EQ(drBack.extraValue(), 0);
        EXPECT_TRUE(f.ui.messages.empty());
    }
    // 20, 20, 20: x = 0, every DR answer correct.
    Folder f(10);
    // No immediate record exists in this folder: the immediate count passed in is enough to build
    // the delayed pattern.
    const auto all = DelayedRecognitionSection::fromScore(f.context, 20, 20, 20, kVersion, 1);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->responses(), pattern(20, 20));
}

TEST(RecognitionFromCounts, ImpossibleConsistencyIsRefusedToTheCallerAndNothingSaved) {
    Folder f(10);
    // x = (20 - 18 - 20) / 2 < 0
    EXPECT_EQ(DelayedRecognitionSection::fromScore(f.context, 20, 18, 0, kVersion, 1), nullptr);
    EXPECT_TRUE(f.ui.messages.empty());  // the caller tells the examiner, if there is one
    EXPECT_FALSE(fileExists(f.dir.file("TORV-dr.dat")));
}

TEST(RecognitionComputerized, CountsChangesBetweenNeighbouringAnswers) {
    struct Case {
        std::vector<unsigned char> responses;
        bool ir, dr;
    };
    // The cases bracket both limits: the immediate section answers true from 2 changes and the
    // delayed one only from 4. Right answers in one block followed by wrong ones change once;
    // splitting each block again, as a delayed pattern may need, gives at most 3.
    const Case cases[] = {
        {codes({0, 0, 0, 0, 0, 0, 0, 1}), false, false},  // 1 change
        {codes({0, 1, 0, 0, 0, 0, 0, 0}), true, false},   // 2
        {codes({0, 1, 0, 1, 0, 0, 0, 0}), true, true},    // 4
        {codes({1, 0, 0, 1, 1, 0, 0, 0}), true, false},   // 3
    };
    for (const Case& c : cases) {
        Folder f(4);
        ImmediateRecognitionSection ir(f.context, 1, kVersion);
        ir.setResponses(c.responses);
        DelayedRecognitionSection dr(f.context, 1, kVersion);
        dr.setResponses(c.responses);
        ASSERT_TRUE(ir.save() && dr.save());
        EXPECT_EQ(ImmediateRecognitionSection(f.context, 1, kVersion).lookedComputerized(), c.ir);
        EXPECT_EQ(DelayedRecognitionSection(f.context, 1, kVersion).lookedComputerized(), c.dr);
    }
    Folder empty(4);
    // Without a record there are no answers to judge, and the result is false.
    EXPECT_FALSE(ImmediateRecognitionSection(empty.context, 1, kVersion).lookedComputerized());
}

TEST(StudyModel, ShowsEachPairAsFirstWordThenBothOneRowLowerAndEndsAfterTheLastFullPeriod) {
    // Two pairs make four steps, since each pair is shown first with one word and then with both.
    StudyModel model({{"A", "B"}, {"C", "D"}}, 40, "pw");
    EXPECT_EQ(model.stepCount(), 4);
    model.start();
    struct Shown {
        int row;
        std::string first, second;
        bool placed;
    };
    // start() already shows the first step, so it is recorded before the loop; otherwise the list
    // would lack "A" alone.
    std::vector<Shown> shown{
        {model.row(), model.firstWord(), model.secondWord(), model.firstWordChanged()}};
    EXPECT_EQ(model.cursor(), 1);
    // tick() returns true for three further steps. The fourth call returns false, which keeps the
    // last pair on screen for a full period before the model is finished.
    while (model.tick())
        shown.push_back(
            {model.row(), model.firstWord(), model.secondWord(), model.firstWordChanged()});
    ASSERT_EQ(shown.size(), 4u);
    // The row moves with the pair and not with the step, and the last column is true only when a
    // new first word appears.
    const std::vector<std::tuple<int, std::string, std::string, bool>> expected = {
        {0, "A", "", true}, {0, "A", "B", false}, {1, "C", "", true}, {1, "C", "D", false}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::tie(shown[i].row, shown[i].first, shown[i].second, shown[i].placed),
                  std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]),
                           std::get<2>(expected[i]), std::get<3>(expected[i])));
    }
    EXPECT_TRUE(model.finished());
    EXPECT_EQ(model.cursor(), 0);
    EXPECT_FALSE(model.tick());
}

// Holds a hand-made list and an opened model whose first trial is already on screen at 1000 ms.
// The model writes its answers into `responses`, which the tests read directly. `model` is
// declared last, so it is destroyed before the list, answers and sound it was given.
struct TrialFixture {
    // Two items: item 0 has the correct word on the right for its first word.
    TrialFixture(bool fast = false) {
        list.itemCount = 2;
        for (int i = 0; i < 32; ++i) list.texts.push_back("t" + std::to_string(i));
        WordItem a;
        a.word = {"CAT", "DOG", "CAR", "DIG", "COT", "DOT"};
        a.rightFirst = true;
        WordItem b;
        b.word = {"SUN", "SEA", "SON", "SEE", "SIN", "SAW"};
        b.rightSecond = true;
        list.items = {a, b};
        // Each entry is the correct word and then its foil, two positions per item. With the flags
        // above, the correct word is on the right at positions 0 and 3 and on the left at 1 and 2.
        texts = {{"CAT", "CAR"}, {"DOG", "DIG"}, {"SUN", "SON"}, {"SEA", "SEE"}};
        model = std::make_unique<TrialModel>(list, texts, std::vector<int>{0, 1, 2, 3}, responses,
                                             &sound, fast);
        model->opened(1000);
        model->onset(1000);
    }
    // The current trial's onset at `at`, then a choice at `at`.
    TrialChoice answer(Side side, double at = 0) {
        model->onset(at);
        return model->choose(side, at);
    }
    WordList list;
    std::vector<TrialTexts> texts;
    // Code 2 marks every position as unanswered, so a test can tell a refused choice from a wrong
    // one.
    std::vector<unsigned char> responses = std::vector<unsigned char>(4, 2);
    testing::RecordingSound sound;
    std::unique_ptr<TrialModel> model;
};

TEST(TrialModel, SideFlagPutsTheCorrectWordRightAndColoursShowTheAnswer) {
    TrialFixture t;
    TrialModel& m = *t.model;
    EXPECT_EQ(m.leftText(), "CAR");
    EXPECT_EQ(m.rightText(), "CAT");
    EXPECT_EQ(m.leftColour(), ButtonColour::White);
    EXPECT_EQ(m.rightColour(), ButtonColour::White);
    EXPECT_EQ(m.instruction(), "t6");
    EXPECT_EQ(m.nextText(), "t21");

    // Right Shift on a rightFirst trial: correct, Right played, correct button green.
    const TrialChoice c = m.choose(Side::Right, 1500);
    EXPECT_TRUE(c.accepted && c.correct);
    EXPECT_EQ(t.responses[0], 0);
    EXPECT_EQ(t.sound.played, std::vector<SoundCue>{SoundCue::Right});
    EXPECT_EQ(m.rightColour(), ButtonColour::Green);
    EXPECT_EQ(m.feedbackMs(), 500);
    EXPECT_NEAR(m.responseTimes()[0], 500, 1e-9);

    // During the pause nothing is taken.
    EXPECT_FALSE(m.choose(Side::Left, 1600).accepted);
    EXPECT_EQ(t.responses[0], 0);
    EXPECT_EQ(t.sound.played.size(), 1u);
    EXPECT_FALSE(m.next());

    // Only the end of the feedback pause moves the cursor; choose() itself leaves it on the
    // answered trial so that the colours stay visible.
    EXPECT_EQ(m.feedbackElapsed(2000), TrialStep::Advance);
    EXPECT_EQ(m.cursor(), 1);
    // The next trial answers nothing until the screen has shown it, nor to
    // input stamped before that.
    EXPECT_TRUE(m.onsetPending());
    EXPECT_FALSE(m.choose(Side::Right, 2100).accepted);
    m.onset(2000);
    // The choice is stamped half a millisecond before the onset at 2000. It is refused by its time
    // stamp, although the onset has been reported by now, and the code stays 2.
    EXPECT_FALSE(m.choose(Side::Right, 1999.5).accepted);
    EXPECT_EQ(t.responses[1], 2);
    // Position 1 (second word of item 0) has its flag clear: correct word left.
    EXPECT_EQ(m.leftText(), "DOG");
    const TrialChoice wrong = m.choose(Side::Right, 2300);
    EXPECT_TRUE(wrong.accepted);
    EXPECT_FALSE(wrong.correct);
    EXPECT_EQ(t.responses[1], 1);
    EXPECT_EQ(t.sound.played.back(), SoundCue::Wrong);
    EXPECT_EQ(m.rightColour(), ButtonColour::Red);
    // After a wrong choice only the chosen button changes colour; the correct one stays white and
    // does not give the answer away.
    EXPECT_EQ(m.leftColour(), ButtonColour::White);
    EXPECT_NEAR(m.responseTimes()[1], 300, 1e-9);
}

TEST(TrialModel, ClosesAfterThePauseOfTheLastTrialAndMeasuresTheOpenTime) {
    TrialFixture t;
    TrialModel& m = *t.model;
    std::vector<TrialStep> steps;
    for (int i = 0; i < 4; ++i) {
        t.answer(Side::Left);
        steps.push_back(m.feedbackElapsed());
    }
    EXPECT_EQ(steps, (std::vector<TrialStep>{TrialStep::Advance, TrialStep::Advance,
                                             TrialStep::Advance, TrialStep::Close}));
    // Left is right only where the side flag is clear, at positions 1 and 2, hence 1, 0, 0, 1.
    EXPECT_EQ(t.responses, codes({1, 0, 0, 1}));
    m.closed(3500.7);
    // The open time runs from opened(1000) to closed(3500.7), and 2500.7 is truncated to 2500. The
    // onsets at 0 in between have no influence on it.
    EXPECT_EQ(m.extraValue(), 2500);
    // Not in fast mode: Previous and Next do nothing.
    EXPECT_FALSE(m.previous());
}

TEST(TrialModel, FastModePreviousAndNextMoveOnlyOverAnsweredTrialsAndNeverDuringFeedback) {
    TrialFixture t(true);
    TrialModel& m = *t.model;
    EXPECT_EQ(m.feedbackMs(), 100);
    EXPECT_FALSE(m.next());      // unanswered
    EXPECT_FALSE(m.previous());  // not below 0
    t.answer(Side::Right);
    EXPECT_FALSE(m.next());  // pending
    EXPECT_EQ(m.feedbackElapsed(), TrialStep::Advance);
    EXPECT_TRUE(m.previous());
    EXPECT_EQ(m.cursor(), 0);
    // Answered again: the new answer overwrites the old.
    t.answer(Side::Left);
    // Position 0 has its correct word on the right, so the repeated answer on the left turns the
    // stored 0 into 1.
    EXPECT_EQ(t.responses[0], 1);
    m.feedbackElapsed();
    EXPECT_EQ(m.cursor(), 1);
    t.answer(Side::Left);
    m.feedbackElapsed();
    t.answer(Side::Left);
    m.feedbackElapsed();
    ASSERT_EQ(m.cursor(), 3);
    t.answer(Side::Left);  // last trial answered
    EXPECT_FALSE(m.next());   // pending: ignored instead of moving past the end
    EXPECT_EQ(m.feedbackElapsed(), TrialStep::Close);
    // Closing does not move the cursor to a further trial, so Next has to refuse here even though
    // the last trial is answered.
    EXPECT_FALSE(m.next());  // nothing after the last trial
}

TEST(ImmediateRecognitionRun, ScreensInOrderThenSaveThenTheEndOfPartLockInsideTheWorkstationLock) {
    Folder f(4);
    bool savedAtLock = false;
    // The callback opens a new section for test 5 at the moment the password screen is called. A
    // score of 100 at that point proves that the record was on disk before the lock appeared.
    f.screens.onCall = [&](const ScriptedScreens::Call& call) {
        if (call.kind == "password")
            savedAtLock = ImmediateRecognitionSection(f.context, 5, kVersion).score() == 100;
    };
    f.screens.trial = [&](TrialModel& m) {
        f.clock.ms += 1234;  // the screen's open time
        return ScriptedScreens::answerAll(
            m, [](TrialModel& tm) { return tm.correctOnRight() ? Side::Right : Side::Left; });
    };
    // Two cancelled entries must not get past the lock: the screen comes up again each time, which
    // is why three "password" calls are expected below.
    f.screens.passwords = {PasswordResult::Cancelled, PasswordResult::Cancelled};
    ImmediateRecognitionSection ir(f.context, 5, kVersion);
    EXPECT_EQ(ir.administer(false), SectionOutcome::Completed);

    EXPECT_EQ(f.screens.kinds(),
              (std::vector<std::string>{"lock", "title", "instructions", "study", "instructions",
                                        "study", "instructions", "trial", "password", "password",
                                        "password", "unlock"}));
    EXPECT_EQ(f.screens.calls[1].text, "D.T.M.");  // no names file in the folder
    EXPECT_EQ(f.screens.calls[2].text, testing::verbalText(2));
    EXPECT_EQ(f.screens.calls[4].text, testing::verbalText(3));
    EXPECT_EQ(f.screens.calls[6].text, testing::verbalText(5));
    EXPECT_EQ(f.screens.calls[8].text, testing::verbalText(0));
    EXPECT_TRUE(savedAtLock);
    EXPECT_EQ(f.screens.sectionsBegun, 1);
    EXPECT_EQ(f.screens.sectionsEnded, 1);
    const auto bytes = f.file("TORV-ir.dat");
    ASSERT_EQ(bytes.size(), 6u * 28);
    // Record 5 starts at 140. Its extra value at 144 is the 1234 ms by which the trial script
    // moved the clock, and the eight right answers follow from 148.
    EXPECT_EQ(getI32(bytes.data() + 5 * 28 + 4), 1234);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 5 * 28 + 8, bytes.begin() + 5 * 28 + 16),
              pattern(8, 8));
}

TEST(RecognitionRun, BreakOffAtAnyScreenSavesNothingAndUnlocks) {
    // The list covers every screen between "lock" and "password" in a full immediate run; a screen
    // added to the run needs an entry here.
    for (const auto& [kind, occurrence] :
         std::vector<std::pair<std::string, int>>{{"title", 1},
                                                  {"instructions", 1},
                                                  {"study", 1},
                                                  {"instructions", 2},
                                                  {"study", 2},
                                                  {"instructions", 3},
                                                  {"trial", 1}}) {
        SCOPED_TRACE(kind + " " + std::to_string(occurrence));
        Folder f(4);
        f.screens.breakOffOn = kind;
        f.screens.breakOffOccurrence = occurrence;
        ImmediateRecognitionSection ir(f.context, 1, kVersion);
        EXPECT_EQ(ir.administer(false), SectionOutcome::BrokenOff);
        EXPECT_EQ(f.screens.kinds().back(), "unlock");
        EXPECT_EQ(f.screens.count("password"), 0);
        // Even a break-off in the trial screen leaves no file, so a partly answered trial cannot
        // later be read as a result.
        EXPECT_FALSE(fileExists(f.dir.file("TORV-ir.dat")));
    }
}

TEST(DelayedRecognitionRun, UsesItsOwnFoilsAndTextsAndFastModeNeverLocks) {
    Folder f(4);
    std::vector<std::string> foils;
    f.screens.trial = [&](TrialModel& m) {
        return ScriptedScreens::answerAll(m, [&](TrialModel& tm) {
            // The word opposite the correct one is the foil, noted before the answer is given.
            // This vector also grows in the later fast run, so its size has to be checked before
            // that.
            foils.push_back(tm.correctOnRight() ? tm.leftText() : tm.rightText());
            return Side::Left;
        });
    };
    DelayedRecognitionSection dr(f.context, 1, kVersion);
    EXPECT_EQ(dr.administer(false), SectionOutcome::Completed);
    EXPECT_EQ(f.screens.kinds(),
              (std::vector<std::string>{"lock", "instructions", "trial", "password", "unlock"}));
    EXPECT_EQ(f.screens.calls[1].text, testing::verbalText(12));
    const WordList& list = *f.catalog.wordList(kVersion);
    ASSERT_EQ(foils.size(), 8u);
    // Position p takes its foil from item p / 2, word 4 for an even p and word 5 for an odd one:
    // position 6 is item 3, word 4.
    EXPECT_EQ(foils[0], list.items[0].word[4]);  // position order: the list's order flag is clear
    EXPECT_EQ(foils[1], list.items[0].word[5]);
    EXPECT_EQ(foils[6], list.items[3].word[4]);
    // The left choice is right exactly where the side flag is clear.
    DelayedRecognitionSection stored(f.context, 1, kVersion);
    ASSERT_TRUE(stored.load());
    std::vector<unsigned char> expected;
    for (int p = 0; p < 8; ++p) expected.push_back(list.rightSide(p) ? 1 : 0);
    EXPECT_EQ(stored.responses(), expected);
    // Both codes must occur. If all side flags were equal, the comparison above would pass without
    // showing that the flag is used.
    EXPECT_NE(std::count(expected.begin(), expected.end(), 0), 0);
    EXPECT_NE(std::count(expected.begin(), expected.end(), 1), 0);

    // Clearing the log makes the indices below start again at the fast run's own first screen.
    f.screens.calls.clear();
    DelayedRecognitionSection fast(f.context, 2, kVersion);
    EXPECT_EQ(fast.administer(true), SectionOutcome::Completed);
    EXPECT_EQ(f.screens.kinds(), (std::vector<std::string>{"title", "trial"}));
    EXPECT_EQ(f.screens.calls[0].text, testing::verbalText(10));

    f.screens.calls.clear();
    ImmediateRecognitionSection fastIr(f.context, 2, kVersion);
    EXPECT_EQ(fastIr.administer(true), SectionOutcome::Completed);
    EXPECT_EQ(f.screens.kinds(), (std::vector<std::string>{"title", "trial"}));
    EXPECT_EQ(f.screens.calls[0].text, testing::verbalText(4));
}

TEST(RecognitionRun, RandomOrderListShufflesTheTrialsOverEveryPosition) {
    TempDir dir;
    for (const char* name : {"wls.dat", "verbal.txt", "Names.mnf"}) {
        const auto content = readWholeFile(std::string(TORV_TEST_CONTENT_DIR "/") + name);
        ASSERT_TRUE(content) << name;
        dir.write(name, std::string(content->begin(), content->end()));
    }
    VersionCatalog catalog(dir.folder(), nullptr);
    ScriptedScreens screens;
    SectionContext context;
    // The fixed seed makes the shuffle repeatable. The last check of this test relies on it, since
    // a shuffle may also leave the order unchanged.
    testing::FixedClock clock;  // monotonic 0: the shuffle seed
    context.env.clock = &clock;
    context.env.dataFolder = dir.folder();
    context.catalog = &catalog;
    context.screens = &screens;
    std::vector<int> positions;
    screens.trial = [&](TrialModel& m) {
        return ScriptedScreens::answerAll(m, [&](TrialModel& tm) {
            positions.push_back(tm.position());
            return Side::Left;
        });
    };
    ImmediateRecognitionSection ir(context, 1, 101);
    ASSERT_EQ(ir.administer(true), SectionOutcome::Completed);
    std::vector<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    // Sorting must give 0 to 7 without gaps or repeats: each position is shown exactly once, so
    // every answer code gets written.
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(positions, sorted);
}

TEST(RecognitionRun, RecordThatCannotBeWrittenMakesTheSectionFailAndStillUnlocks) {
    Folder f(4);
    const int outcome = testing::underFileSizeLimit(100, [&] {
        // The record would start at 10 * 28 = 280, so it cannot be written under a limit of 100
        // bytes.
        ImmediateRecognitionSection ir(f.context, 10, kVersion);  // record at 280: beyond the limit
        const bool failed = ir.administer(false) == SectionOutcome::SaveFailed;
        // The end-of-part password is still asked once after the failed save, and the workstation
        // is unlocked last. The three checks are joined into one result, which reaches the test as
        // 1.
        return failed && f.screens.kinds().back() == "unlock" && f.screens.count("password") == 1;
    });
    EXPECT_EQ(outcome, 1);
}

}  // namespace
}  // namespace torv
