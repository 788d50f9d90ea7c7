/*
 * Checks the effort question from its texts to its stored answer. The model takes question and
 * captions from a word or picture list, and the section shows it, writes the answer to
 * "TORV-qu.dat" and reports it as the score: 1 for yes, 2 for no, 0 for none. A scripted effort
 * screen stands in for the person answering. Scores are read through a newly built section, so
 * they come from the file and not from memory.
 */
#include <gtest/gtest.h>

#include "administration/EffortModel.h"
#include "administration/EffortQuestionSection.h"
#include "support/Worlds.h"

using namespace torv;
using namespace torv::testing;

namespace {

TEST(EffortQuestionModel, TakesItsTextsFromTheEditionsIndices) {
    const WordList words = makeWordList();
    const EffortModel verbal(words, false);
    EXPECT_EQ(verbal.question(), "On the test you just completed, did you try your best?");
    EXPECT_EQ(verbal.yesCaption(), "Yes");
    EXPECT_EQ(verbal.noCaption(), "No");
    EXPECT_EQ(verbal.answer(), 0);

    const PictureList pictures = makePictureList();
    // The flag selects the picture edition's positions, here texts 30 to 32.
    const EffortModel picture(pictures, true);
    EXPECT_EQ(picture.question(), "P30");
    EXPECT_EQ(picture.yesCaption(), "P31");
    EXPECT_EQ(picture.noCaption(), "P32");
}

TEST(EffortQuestionSection, YesStoresOneAndNoTwoInANineByteRecordAtItsSlot) {
    struct Case {
        bool yes;
        char stored;
    };
    for (const Case c : {Case{true, 1}, Case{false, 2}}) {
        VerbalWorld world;
        world.screens.effort = [c](EffortModel& m) {
            c.yes ? m.yes() : m.no();
            return ScreenResult::Ok;
        };
        EffortQuestionSection section(world.context, 3, VerbalWorld::kVersion);
        EXPECT_EQ(section.administer(false), SectionOutcome::Completed);
        EXPECT_EQ(world.screens.kinds(), (std::vector<std::string>{"effort"}));
        // Records are 9 bytes and placed by test id, so id 3 starts at 3 * 9 = 27, after zero
        // bytes for the unused slots. The record is the id, a zero and the answer byte.
        EXPECT_EQ(world.dir.read("TORV-qu.dat"),
                  std::string(27, '\0') + le32(3) + le32(0) + c.stored);
        EXPECT_DOUBLE_EQ(EffortQuestionSection(world.context, 3, VerbalWorld::kVersion).score(),
                         c.stored);
    }
}

TEST(EffortQuestionSection, FastModeAsksTheQuestionDirectly) {
    VerbalWorld world;
    world.screens.effort = [](EffortModel& m) {
        m.no();
        return ScreenResult::Ok;
    };
    EffortQuestionSection section(world.context, 0, VerbalWorld::kVersion);
    // Fast mode shows the same single screen and nothing before it.
    EXPECT_EQ(section.administer(true), SectionOutcome::Completed);
    EXPECT_EQ(world.screens.kinds(), (std::vector<std::string>{"effort"}));
    EXPECT_EQ(section.answer(), 2);
}

TEST(EffortQuestionSection, EscapeSavesNothingAndTheScoreStaysZero) {
    VerbalWorld world;
    world.screens.breakOffOn = "effort";
    EffortQuestionSection section(world.context, 0, VerbalWorld::kVersion);
    EXPECT_EQ(section.administer(false), SectionOutcome::BrokenOff);
    // Breaking off must not leave a record with answer 0 behind.
    EXPECT_EQ(world.dir.read("TORV-qu.dat"), "");
    EXPECT_DOUBLE_EQ(EffortQuestionSection(world.context, 0, VerbalWorld::kVersion).score(), 0);
    std::vector<std::string> lines;
    section.addTreeLines(lines);
    // Without an answer the section adds no line at all, not an empty one.
    EXPECT_TRUE(lines.empty());
}

TEST(EffortQuestionSection, ImportedAnswerTextsIgnoreLetterCase) {
    // Apart from letter case the match is exact: "Y" and "Yes " with its trailing space both give
    // 0.
    const std::pair<const char*, int> cases[] = {
        {"Yes", 1}, {"yes", 1}, {"YES", 1},  {"No", 2},    {"nO", 2},
        {"", 0},    {"Y", 0},   {"Yes ", 0}, {"maybe", 0},
    };
    VerbalWorld world;
    int testId = 0;
    for (const auto& [text, answer] : cases) {
        auto section = EffortQuestionSection::fromAnswerText(world.context, text,
                                                             VerbalWorld::kVersion, testId);
        // An unrecognised text still produces a loaded section and a written record, with 0 as its
        // answer.
        EXPECT_TRUE(section->loaded()) << text;
        EXPECT_EQ(world.record("-qu.dat", testId, 9),
                  le32(testId) + le32(0) + static_cast<char>(answer))
            << text;
        EXPECT_DOUBLE_EQ(
            EffortQuestionSection(world.context, testId, VerbalWorld::kVersion).score(), answer)
            << text;
        // Each text gets its own slot, so a record left by an earlier case cannot satisfy a later
        // check.
        ++testId;
    }
}

}  // namespace
