/*
 * Checks the paired associates dialog, the letter-case helpers it depends on, and the section that
 * stores and scores its answers. In the dialog tests, correct stores the expected word and moves
 * on, while incorrect opens the answer box for typing until next or previous stores the text. The
 * section tests replace the dialog with a callback that plays it to the end, then compare the
 * bytes of the data file and let a new section object score them. Records written by hand bypass
 * the dialog, so that scoring can be tried on answers it would not produce.
 */
#include <gtest/gtest.h>

#include "administration/PairedAssociatesModel.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/TextCase.h"
#include "support/Worlds.h"

using namespace torv;
using namespace torv::testing;

namespace {

// The model is built from the list, so the list has to be declared first. Tests that need several
// dialogs build further models from the same list.
class PairedAssociatesDialog : public ::testing::Test {
protected:
    WordList list = makeWordList();
    PairedAssociatesModel model{list};
};

TEST_F(PairedAssociatesDialog, OpensOnTheFirstItemWithAnEmptyReadOnlyAnswerAndTheListTexts) {
    EXPECT_EQ(model.currentItem(), 0);
    EXPECT_EQ(model.stimulus(), "LANTERN");
    EXPECT_EQ(model.expected(), "HARBOR");
    EXPECT_EQ(model.answerText(), "");
    EXPECT_FALSE(model.answerEditable());
    EXPECT_EQ(model.title(), "Paired Associates");
    EXPECT_EQ(model.instruction(), list.texts[14]);
    EXPECT_EQ(model.stimulusLabel(), "Text 15");
    EXPECT_EQ(model.expectedLabel(), "Text 16");
    EXPECT_EQ(model.recordedLabel(), "Text 17");
    EXPECT_EQ(model.correctCaption(), "Text 18");
    EXPECT_EQ(model.incorrectCaption(), "Text 19");
    EXPECT_EQ(model.previousCaption(), "Text 20");
    EXPECT_EQ(model.nextCaption(), "Text 21");
}

TEST_F(PairedAssociatesDialog, CorrectOnEveryItemStoresTheExpectedAnswersAndFinishesOnTheLast) {
    // Nine rounds only: the tenth call is made on the last item and returns Finished, so it is
    // checked separately below.
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(model.correct(), PaStep::Continue) << i;
        EXPECT_EQ(model.currentItem(), i + 1);
        EXPECT_EQ(model.stimulus(), verbalPairs()[static_cast<std::size_t>(i + 1)].first);
        EXPECT_EQ(model.answerText(), "");  // an item not answered yet shows nothing
    }
    EXPECT_EQ(model.correct(), PaStep::Finished);
    // Finishing does not move past the last item, so the current index stays valid for the list.
    EXPECT_EQ(model.currentItem(), 9);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(model.responses()[static_cast<std::size_t>(i)],
                  verbalPairs()[static_cast<std::size_t>(i)].second);
}

TEST_F(PairedAssociatesDialog, IncorrectOpensTheBoxForTypingInUpperCaseAndNextReturnsTheFocus) {
    EXPECT_EQ(model.incorrect(), PaStep::Continue);
    EXPECT_TRUE(model.answerEditable());
    // Taking the request also clears it, so the focus moves once for each request and not again
    // whenever the caller asks.
    EXPECT_EQ(model.takeFocusRequest(), PaFocus::AnswerBox);
    EXPECT_EQ(model.takeFocusRequest(), PaFocus::None);  // read once
    // The last character is a single byte above 127. It becomes 0xC9 by the rules of code page
    // 1252; upper-casing only A to Z would leave it as it was.
    model.setAnswerText("harbour \xE9");
    EXPECT_EQ(model.answerText(), "HARBOUR \xC9");
    EXPECT_EQ(model.currentItem(), 0);  // does not move on by itself

    // With text in the box, next stores it for item 0, moves to item 1, locks the box and asks for
    // the focus to be given back.
    EXPECT_EQ(model.next(), PaStep::Continue);
    EXPECT_EQ(model.takeFocusRequest(), PaFocus::Restore);
    EXPECT_FALSE(model.answerEditable());
    EXPECT_EQ(model.currentItem(), 1);
    EXPECT_EQ(model.responses()[0], "HARBOUR \xC9");
    // Read-only again: typing is ignored.
    model.setAnswerText("X");
    EXPECT_EQ(model.answerText(), "");
}

TEST_F(PairedAssociatesDialog, NextWithAnEmptyBoxDoesNothing) {
    EXPECT_EQ(model.next(), PaStep::Continue);
    EXPECT_EQ(model.currentItem(), 0);
    model.incorrect();
    // Clears the request made by incorrect. Otherwise the None expected below could not show that
    // next made no request of its own.
    model.takeFocusRequest();
    EXPECT_EQ(model.next(), PaStep::Continue);
    EXPECT_EQ(model.currentItem(), 0);
    EXPECT_TRUE(model.answerEditable());
    EXPECT_EQ(model.takeFocusRequest(), PaFocus::None);  // the focus stays in the box
}

TEST_F(PairedAssociatesDialog, PreviousOnTheFirstItemStoresTheBoxAndStays) {
    model.incorrect();
    model.setAnswerText("kettle");
    // There is no earlier item to show, but the typed text is stored all the same, so a caller
    // need not press next to keep it.
    model.previous();
    EXPECT_EQ(model.currentItem(), 0);
    EXPECT_EQ(model.responses()[0], "KETTLE");
    EXPECT_EQ(model.answerText(), "KETTLE");
    EXPECT_TRUE(model.answerEditable());  // nothing else changes
}

TEST_F(PairedAssociatesDialog, GoingBackShowsStoredAnswersAndNextKeepsThem) {
    model.correct();
    model.incorrect();
    model.setAnswerText("abc");
    // Unlike next, previous stores the open box and goes back. ABC is therefore kept for item 1
    // even though next was never pressed there.
    model.previous();  // stores ABC for item 1, shows item 0
    EXPECT_EQ(model.currentItem(), 0);
    EXPECT_EQ(model.answerText(), "HARBOR");
    EXPECT_FALSE(model.answerEditable());
    EXPECT_EQ(model.responses()[1], "ABC");

    // Next looks at whether the box has text, not at whether it was typed just now. The stored
    // HARBOR is enough to move on, and it is stored again unchanged.
    EXPECT_EQ(model.next(), PaStep::Continue);  // item 0 keeps its answer
    EXPECT_EQ(model.responses()[0], "HARBOR");
    EXPECT_EQ(model.answerText(), "ABC");
    EXPECT_EQ(model.next(), PaStep::Continue);
    EXPECT_EQ(model.currentItem(), 2);

    // Previous stores the box even when it is empty.
    model.previous();
    // Item 1 is showing ABC at this point. Incorrect empties the box, and the previous that
    // follows stores that empty text over ABC.
    model.incorrect();
    model.previous();
    EXPECT_EQ(model.responses()[1], "");
}

TEST_F(PairedAssociatesDialog, CAndIActOnlyOutsideTheAnswerBox) {
    struct Case {
        char key;
        bool inBox;
        bool handled;
        int itemAfter;
        bool editableAfter;
    };
    const Case cases[] = {
        {'c', false, true, 1, false},  {'C', false, true, 1, false}, {'i', false, true, 0, true},
        {'I', false, true, 0, true},   {'c', true, false, 0, false}, {'i', true, false, 0, false},
        {'x', false, false, 0, false},
    };
    for (const Case& c : cases) {
        // A model for each key, since C moves to the next item and would change the starting point
        // of the next case.
        PairedAssociatesModel m(list);
        // Inside the answer box the letters must reach the text, so they are reported as not
        // handled and neither the item nor the box changes. Outside it, c acts as correct and i as
        // incorrect, in either case.
        const auto result = m.key(c.key, c.inBox);
        EXPECT_EQ(result.handled, c.handled) << c.key << c.inBox;
        EXPECT_EQ(m.currentItem(), c.itemAfter) << c.key << c.inBox;
        EXPECT_EQ(m.answerEditable(), c.editableAfter) << c.key << c.inBox;
    }
    // C on the last item ends the dialog.
    for (int i = 0; i < 9; ++i) model.correct();
    EXPECT_EQ(model.key('c', false).step, PaStep::Finished);
}

TEST(PairedAssociatesPictureDialog, IncorrectRecordsTheWordIncorrectAndMovesOn) {
    const PictureList pictures = makePictureList(2);
    PairedAssociatesModel model(pictures);
    EXPECT_EQ(model.title(), "P14");
    EXPECT_EQ(model.correctCaption(), "P19");
    EXPECT_EQ(model.nextCaption(), "P22");
    EXPECT_EQ(model.stimulus(), "cue0.png");
    // With pictures there is nothing to type, so no box opens: a fixed word is stored as the
    // answer and the dialog goes straight to the next item.
    EXPECT_EQ(model.incorrect(), PaStep::Continue);
    EXPECT_EQ(model.currentItem(), 1);
    EXPECT_EQ(model.correct(), PaStep::Finished);
    EXPECT_EQ(model.responses(), (std::vector<std::string>{"Incorrect", "answer1.png"}));
}

TEST(TextCase1252, UpperCasesAndComparesTheLettersOfTheCodePage) {
    // Most of these letters move by 0x20, such as 0xE0 to 0xC0, but 0x9A, 0x9C and 0x9E move by
    // 0x10, and 0xFF goes to 0x9F. The division sign 0xF7 lies among the letters and must stay, as
    // must the sharp s 0xDF, which has no capital in this code page.
    EXPECT_EQ(upperCase1252("abz\xE0\xFE\xF7\xDF\x9A\x9C\x9E\xFF"),
              "ABZ\xC0\xDE\xF7\xDF\x8A\x8C\x8E\x9F");
    EXPECT_TRUE(equalsIgnoreCase1252("Harbor", "HARBOR"));
    EXPECT_TRUE(equalsIgnoreCase1252("caf\xE9", "CAF\xC9"));
    // The lengths differ, so a comparison that stopped at the shorter text or ignored a remainder
    // would fail here.
    EXPECT_FALSE(equalsIgnoreCase1252("HARBOR", "HARBOUR"));
    EXPECT_FALSE(equalsIgnoreCase1252("HARBOR", ""));
}

// --- the section ---------------------------------------------------------

// Plays the dialog: Correct on the items in `correct`, otherwise Incorrect
// and `typed` entered.
std::function<ScreenResult(PairedAssociatesModel&)> answering(std::vector<bool> correct,
                                                              std::string typed) {
    return [correct, typed](PairedAssociatesModel& m) {
        // The loop has no bound of its own and ends only when the dialog reports Finished.
        // `correct` therefore needs an entry for every item, and `typed` must not be empty if one
        // of them is false: next would stay on the item while the index ran on past the end.
        for (std::size_t i = 0;; ++i) {
            PaStep step;
            if (correct[i]) {
                step = m.correct();
            } else {
                m.incorrect();
                m.setAnswerText(typed);
                step = m.next();
            }
            if (step == PaStep::Finished) return ScreenResult::Ok;
        }
    };
}

// Builds a whole record: test number, a zero, then 20 fields of 50 bytes, which makes 8 + 1000 =
// 1008. Fields without a response are all zeros.
std::string paRecord(int testId, const std::vector<std::string>& responses) {
    std::string record = le32(testId) + le32(0);
    for (int i = 0; i < 20; ++i) {
        std::string field =
            i < static_cast<int>(responses.size()) ? responses[static_cast<std::size_t>(i)] : "";
        // Brings each field to exactly 50 bytes, padding a short word with zeros and cutting a
        // long one.
        field.resize(50, '\0');
        record += field;
    }
    return record;
}

TEST(PairedAssociatesSection, AllCorrectScores100AndWritesTheRecordAtItsSlot) {
    VerbalWorld world;
    world.screens.pa = answering(std::vector<bool>(10, true), "");
    PairedAssociatesSection section(world.context, 2, VerbalWorld::kVersion);
    EXPECT_EQ(section.administer(false), SectionOutcome::Completed);
    EXPECT_EQ(world.screens.kinds(), (std::vector<std::string>{"pa"}));  // no title or instructions

    std::vector<std::string> expected;
    for (const auto& pair : verbalPairs()) expected.push_back(pair.second);
    const std::string file = world.dir.read("TORV-pa.dat");
    // Test 2 is the third record of 1008 bytes, so its data begins at 2016 and the file ends at
    // 3024.
    ASSERT_EQ(file.size(), 3u * 1008u);
    EXPECT_EQ(file.substr(0, 2016), std::string(2016, '\0'));  // the gap stays zero
    EXPECT_EQ(file.substr(2016), paRecord(2, expected));

    PairedAssociatesSection reread(world.context, 2, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(reread.score(), 100);
    std::vector<std::string> lines;
    reread.addTreeLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Paired Associates = 100%"}));
    EXPECT_FALSE(reread.hasUnanswered());
}

TEST(PairedAssociatesSection, TypedLowerCaseIsStoredUpperAndMatchesTheExpectedWord) {
    VerbalWorld world;
    std::vector<bool> correct(10, true);
    correct[0] = false;
    world.screens.pa = answering(correct, "harbor");
    PairedAssociatesSection section(world.context, 0, VerbalWorld::kVersion);
    ASSERT_EQ(section.administer(false), SectionOutcome::Completed);
    // The first answer follows the 8 header bytes. It was typed in lower case, so capitals in the
    // file show that the conversion came before saving and not only when scoring.
    EXPECT_EQ(world.record("-pa.dat", 0, 1008).substr(8, 50), "HARBOR" + std::string(44, '\0'));
    EXPECT_DOUBLE_EQ(PairedAssociatesSection(world.context, 0, VerbalWorld::kVersion).score(), 100);
}

TEST(PairedAssociatesSection, StoredResponsesCompareWithoutRegardToLetterCase) {
    VerbalWorld world;
    // Written straight to the file, because the dialog would have turned these answers into
    // capitals. The first, second and fourth match without regard to case, while MEADOWS has one
    // letter more than MEADOW, so 3 of 10 gives 30.
    world.dir.write("TORV-pa.dat", paRecord(0, {"harbor", "Orchard", "MEADOWS", "river"}));
    PairedAssociatesSection section(world.context, 0, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(section.score(), 30);
    EXPECT_EQ(section.responses()[2], "MEADOWS");
}

TEST(PairedAssociatesSection, AResponseLongerThan50BytesIsStoredCutTo50) {
    VerbalWorld world;
    const std::string longAnswer(60, 'Q');
    std::vector<bool> correct(10, true);
    correct[0] = false;
    world.screens.pa = answering(correct, longAnswer);
    PairedAssociatesSection section(world.context, 1, VerbalWorld::kVersion);
    ASSERT_EQ(section.administer(false), SectionOutcome::Completed);
    const std::string record = world.record("-pa.dat", 1, 1008);
    // The cut answer fills bytes 8 to 57 with no closing zero. The check of the field at 58 shows
    // that the ten surplus letters did not spill into the next answer.
    EXPECT_EQ(record.substr(8, 50), std::string(50, 'Q'));
    EXPECT_EQ(record.substr(58, 50), "ORCHARD" + std::string(43, '\0'));

    PairedAssociatesSection reread(world.context, 1, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(reread.score(), 90);
    // Reading must stop at the field's length, since no zero marks the end; otherwise ORCHARD
    // would be joined on.
    EXPECT_EQ(reread.responses()[0], std::string(50, 'Q'));
}

TEST(PairedAssociatesSection, EnteredScoresAnswerTheFirstItemsAndSaveAtOnce) {
    VerbalWorld world;
    // The 7 is the number of correct items and the 4 the test number. Items 0 to 6 get their
    // expected answers and the rest stay empty, which gives 70 and makes hasUnanswered true.
    auto seven = PairedAssociatesSection::fromScore(world.context, 7, VerbalWorld::kVersion, 4);
    EXPECT_TRUE(seven->loaded());
    EXPECT_DOUBLE_EQ(PairedAssociatesSection(world.context, 4, VerbalWorld::kVersion).score(), 70);
    EXPECT_TRUE(PairedAssociatesSection(world.context, 4, VerbalWorld::kVersion).hasUnanswered());
    std::vector<std::string> lines;
    seven->addTreeLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Paired Associates = 70%"}));

    auto none = PairedAssociatesSection::fromScore(world.context, 0, VerbalWorld::kVersion, 5);
    EXPECT_TRUE(none->loaded());
    PairedAssociatesSection zero(world.context, 5, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(zero.score(), 0);
    EXPECT_TRUE(zero.hasUnanswered());
    // An entered 0 still writes a record, with all its answers empty. That is what separates a
    // score of 0 from the -1 of a test without a record.
    EXPECT_EQ(world.record("-pa.dat", 5, 1008), paRecord(5, {}));
    EXPECT_TRUE(world.screens.calls.empty());  // nothing was shown
}

TEST(PairedAssociatesSection, AnEnteredScoreThatCouldNotBeWrittenDoesNotCountAsStored) {
    VerbalWorld world;
    std::filesystem::create_directory(
        world.dir.file("TORV-pa.dat"));  // no file can be opened there
    // Has to be set before fromScore, which meets the file error and asks its question during the
    // call.
    world.ui.defaultAnswer = Answer::Cancel;  // the file error question
    auto section = PairedAssociatesSection::fromScore(world.context, 7, VerbalWorld::kVersion, 0);
    EXPECT_FALSE(section->loaded());
    EXPECT_DOUBLE_EQ(section->score(), -1);
    EXPECT_FALSE(
        world.ui.messages.empty());  // the examiner was told (Retry/Cancel, answered Cancel)
}

TEST(PairedAssociatesSection, HasUnansweredLooksForAnEmptyAnswerFromTheFirstWrongOne) {
    struct Case {
        std::vector<std::string> responses;
        bool unanswered;
    };
    // The search starts at the first wrong answer, so correct ones before it do not matter. In the
    // last case harbor and orchard count as correct despite their case, and the empty third answer
    // is both the first wrong one and unanswered.
    const std::vector<Case> cases = {
        {{"HARBOR", "ORCHARD", "MEADOW", "RIVER", "THUNDER", "GARDEN", "ISLAND", "FOREST", "VALLEY",
          "CASTLE"},
         false},
        {{"HARBOR", "X", "X", "X", "X", "X", "X", "X", "X", "X"}, false},  // all answered
        {{"HARBOR", "X", "X", "X", "X", "X", "X", "X", "X", ""}, true},  // empty after a wrong one
        {{"", "", "", "", "", "", "", "", "", ""}, true},
        {{"harbor", "orchard", "", "", "", "", "", "", "", ""}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        VerbalWorld world;
        world.dir.write("TORV-pa.dat", paRecord(0, cases[i].responses));
        EXPECT_EQ(PairedAssociatesSection(world.context, 0, VerbalWorld::kVersion).hasUnanswered(),
                  cases[i].unanswered)
            << i;
    }
    // With no record there are no answers to judge, so the result is false although nothing was
    // answered.
    VerbalWorld empty;
    EXPECT_FALSE(PairedAssociatesSection(empty.context, 0, VerbalWorld::kVersion).hasUnanswered());
}

TEST(PairedAssociatesSection, WithoutItsRecordTheScoreIsMinusOne) {
    VerbalWorld world;
    PairedAssociatesSection missing(world.context, 3, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(missing.score(), -1);
    std::vector<std::string> lines;
    missing.addTreeLines(lines);
    // The line appears even without a record and shows the -1 as it is.
    EXPECT_EQ(lines, (std::vector<std::string>{"Paired Associates = -1%"}));

    // A record written for another test is not this test's.
    world.dir.write("TORV-pa.dat", std::string(1008 * 3, '\0') + paRecord(9, {"HARBOR"}));
    EXPECT_DOUBLE_EQ(PairedAssociatesSection(world.context, 3, VerbalWorld::kVersion).score(), -1);
}

TEST(PairedAssociatesSection, ABrokenOffDialogSavesNothing) {
    VerbalWorld world;
    world.screens.pa = [](PairedAssociatesModel& m) {
        // One answer is given before breaking off, so there is a partial result that must not
        // reach the file.
        m.correct();
        return ScreenResult::BrokenOff;
    };
    PairedAssociatesSection section(world.context, 0, VerbalWorld::kVersion);
    EXPECT_EQ(section.administer(false), SectionOutcome::BrokenOff);
    EXPECT_FALSE(section.loaded());
    EXPECT_EQ(world.dir.read("TORV-pa.dat"), "");
}

TEST(PairedAssociatesSection, FastModeShowsTheTitleScreenFirst) {
    VerbalWorld world;
    world.screens.pa = answering(std::vector<bool>(10, true), "");
    PairedAssociatesSection section(world.context, 0, VerbalWorld::kVersion);
    EXPECT_EQ(section.administer(true), SectionOutcome::Completed);
    ASSERT_EQ(world.screens.kinds(), (std::vector<std::string>{"title", "pa"}));
    EXPECT_EQ(world.screens.calls[0].text, "Paired Associates");
    EXPECT_EQ(world.screens.calls[0].lower, "");

    VerbalWorld stopped;
    // Breaking off at the title screen has to end the section there, so the dialog itself is never
    // shown.
    stopped.screens.breakOffOn = "title";
    PairedAssociatesSection again(stopped.context, 0, VerbalWorld::kVersion);
    EXPECT_EQ(again.administer(true), SectionOutcome::BrokenOff);
    EXPECT_EQ(stopped.screens.count("pa"), 0);
}

}  // namespace
