/*
 * Checks the free recall tally on its own and then inside its test section. The model tests set
 * the entry text, call add, and look at which rows changed; a word counts in either member list
 * that holds it, and otherwise goes to the intrusion list. Selecting a row and sending it an input
 * then edits its count, and finish turns the three lists into the slots that the tests read
 * afterwards. The section tests put a scripted callback in place of the tally screen, run
 * administer, and compare the bytes of the data file or the score seen by a new section object for
 * the same test number.
 */
#include <gtest/gtest.h>

#include "administration/FreeRecallModel.h"
#include "administration/FreeRecallSection.h"
#include "support/Worlds.h"

using namespace torv;
using namespace torv::testing;

namespace {

constexpr auto First = RecallList::FirstMembers;
constexpr auto Second = RecallList::SecondMembers;
constexpr auto Intrusions = RecallList::Intrusions;

// Setting the text replaces whatever the entry held, so a word left behind by a refused add does
// not run into the next one.
RecallAddResult type(FreeRecallModel& model, const std::string& word) {
    model.setEntryText(word);
    return model.add();
}

// Keeps the row order, so one comparison with a vector checks both the counts and their positions.
std::vector<int> counts(const FreeRecallModel& model, RecallList list) {
    std::vector<int> out;
    for (const RecallRow& row : model.rows(list)) out.push_back(row.count);
    return out;
}

// The list is declared before the model because members are initialised in that order and the
// model is built from the list. Each test gets a new pair, so counts and selections do not carry
// over.
class FreeRecallTally : public ::testing::Test {
protected:
    WordList list = makeWordList();
    FreeRecallModel model{list};
};

TEST_F(FreeRecallTally, ListsEveryPairMemberUnnamedInBoldAndTheListTexts) {
    // ASSERT ends the test here on a wrong size; the checks below index row 3 and would read past
    // the end of a shorter list.
    ASSERT_EQ(model.rows(First).size(), 10u);
    ASSERT_EQ(model.rows(Second).size(), 10u);
    EXPECT_TRUE(model.rows(Intrusions).empty());
    EXPECT_EQ(model.rows(First)[3].word, "CANDLE");
    EXPECT_EQ(model.rows(Second)[3].word, "RIVER");
    EXPECT_EQ(model.rows(Second)[3].countText(), "0");
    EXPECT_TRUE(model.rows(Second)[3].bold());
    EXPECT_FALSE(model.addEnabled());
    EXPECT_EQ(model.title(), "Free Recall");
    EXPECT_EQ(model.wordHeading(), "Text 24");
    EXPECT_EQ(model.countHeading(), "Text 25");
    EXPECT_EQ(model.addCaption(), "Text 26");
    EXPECT_EQ(model.helpLine(), "Text 27");
    EXPECT_EQ(model.doneCaption(), "Text 28");
}

TEST_F(FreeRecallTally, AddCountsATypedTargetAndClearsTheEntry) {
    // Upper-casing happens when the text is set, not when it is added, which is why the entry
    // already reads CANDLE before add and matches the list's own spelling.
    model.setEntryText("candle");
    EXPECT_EQ(model.entryText(), "CANDLE");
    EXPECT_TRUE(model.addEnabled());
    const RecallAddResult r = model.add();
    EXPECT_TRUE(r.accepted);
    // Each of the three row numbers is an index into its own list, and -1 means the word did not
    // touch that list. CANDLE is the first member of item 3, so only firstRow is set.
    EXPECT_EQ(r.firstRow, 3);
    EXPECT_EQ(r.secondRow, -1);
    EXPECT_EQ(r.intrusionRow, -1);
    EXPECT_TRUE(r.focusEntry);
    EXPECT_EQ(model.entryText(), "");
    EXPECT_FALSE(model.addEnabled());
    EXPECT_EQ(model.rows(First)[3].count, 1);
    EXPECT_FALSE(model.rows(First)[3].bold());
    EXPECT_TRUE(model.rows(Intrusions).empty());
    EXPECT_FALSE(model.add().accepted);  // empty entry
}

TEST(FreeRecallTallyShared, AWordInBothListsIsCountedInBoth) {
    WordList list = makeWordList();
    // The change is made before the model is built. HARBOR is now first member of item 1 and
    // second member of item 0, so add has to search both lists instead of stopping at its first
    // hit.
    list.items[1].word[0] = "HARBOR";  // also the second member of item 0
    FreeRecallModel model(list);
    const RecallAddResult r = type(model, "HARBOR");
    EXPECT_EQ(r.firstRow, 1);
    EXPECT_EQ(r.secondRow, 0);
    EXPECT_EQ(model.rows(First)[1].count, 1);
    EXPECT_EQ(model.rows(Second)[0].count, 1);
    EXPECT_TRUE(model.rows(Intrusions).empty());
}

TEST_F(FreeRecallTally, OtherWordsAreIntrusionsInTheOrderFirstTyped) {
    type(model, "ZEBRA");
    type(model, "APPLE");
    // The lower-case spelling finds the existing ZEBRA row and raises it to 2. The row keeps index
    // 0, so the counts read 2, 1 in typing order.
    const RecallAddResult again = type(model, "zebra");
    EXPECT_TRUE(again.accepted);
    EXPECT_EQ(again.intrusionRow, 0);
    ASSERT_EQ(model.rows(Intrusions).size(), 2u);
    EXPECT_EQ(model.rows(Intrusions)[0].word, "ZEBRA");
    EXPECT_EQ(counts(model, Intrusions), (std::vector<int>{2, 1}));
}

TEST_F(FreeRecallTally, ATargetIsNeverAnIntrusionEvenAfterItsCountWentBackToZero) {
    type(model, "LANTERN");
    model.select(First, 0);
    // Takes LANTERN from 1 back to 0. The row stays in its list, so the second typing finds it
    // there and counts 1 again; a lookup that skipped rows with count 0 would file the word as an
    // intrusion.
    model.input(First, RecallInput::Backspace);
    EXPECT_EQ(model.rows(First)[0].count, 0);
    type(model, "LANTERN");
    EXPECT_EQ(model.rows(First)[0].count, 1);
    EXPECT_TRUE(model.rows(Intrusions).empty());
}

TEST_F(FreeRecallTally, TheIntrusionListHoldsAtMostTwiceTheItemCount) {
    // Ten items allow 2 x 10 = 20 different intrusions, so WORD0 to WORD19 fill the list exactly
    // and the next new word is the first to be refused.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(type(model, "WORD" + std::to_string(i)).accepted) << i;
    const RecallAddResult refused = type(model, "ONEMORE");
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.errorText, "You cannot enter more than 20 intrusive words.");
    EXPECT_EQ(refused.errorCaption, "ERROR");
    EXPECT_FALSE(refused.focusEntry);
    EXPECT_EQ(model.entryText(), "ONEMORE");  // the box keeps its text
    EXPECT_EQ(model.rows(Intrusions).size(), 20u);

    // At the limit a known intrusion and a target still count.
    EXPECT_TRUE(type(model, "WORD4").accepted);
    // WORD4 was the fifth word typed, so it sits at index 4 and goes from 1 to 2 without needing a
    // new row. The limit is on rows, not on how often they are named.
    EXPECT_EQ(model.rows(Intrusions)[4].count, 2);
    EXPECT_TRUE(type(model, "RIVER").accepted);

    // Removing one makes room again.
    model.select(Intrusions, 0);
    // WORD0 has a count of 1, so this input removes its row and leaves 19. ONEMORE then becomes
    // the twentieth row, at the end of the list.
    model.input(Intrusions, RecallInput::Backspace);
    EXPECT_TRUE(type(model, "ONEMORE").accepted);
    EXPECT_EQ(model.rows(Intrusions).back().word, "ONEMORE");
}

TEST_F(FreeRecallTally, ClicksAndKeysChangeTheCountOfTheSelectedRow) {
    struct Case {
        RecallList list;
        int startCount;
        RecallInput input;
        int countAfter;  // -1: the row is gone
        bool changed;
    };
    const Case cases[] = {
        {First, 0, RecallInput::LeftClick, 1, true},
        {First, 0, RecallInput::LeftDoubleClick, 1, true},
        {Second, 2, RecallInput::Space, 3, true},
        {First, 2, RecallInput::RightClick, 1, true},
        {First, 2, RecallInput::RightDoubleClick, 1, true},
        {Second, 1, RecallInput::Backspace, 0, true},  // a target row stays at 0
        {First, 0, RecallInput::Backspace, 0, false},  // never below 0
        {Intrusions, 2, RecallInput::Backspace, 1, true},
        {Intrusions, 1, RecallInput::Backspace, -1, true},  // an intrusion at 0 is removed
        {Intrusions, 1, RecallInput::RightClick, -1, true},
        {First, 255, RecallInput::Space, 255, false},  // never above 255
    };
    // Each case acts on row 1 of a model of its own, so a count or selection from one case cannot
    // affect the next.
    for (const Case& c : cases) {
        FreeRecallModel m(list);
        // Intrusion rows exist only once a word is typed. Two are needed: APPLE becomes row 1, the
        // one under test, and ZEBRA in row 0 shows that a removal takes the right row.
        if (c.list == Intrusions) {
            type(m, "ZEBRA");
            type(m, "APPLE");
        }
        // Inputs act on the selected row, so the selection comes first. Space then raises the row
        // to its starting count: a target begins at 0 and needs 255 presses for the last case,
        // while an intrusion begins at 1 from being typed and needs one press to reach 2.
        m.select(c.list, 1);
        while (m.rows(c.list)[1].count < c.startCount) m.input(c.list, RecallInput::Space);
        while (m.rows(c.list)[1].count > c.startCount) m.input(c.list, RecallInput::RightClick);
        const RecallInputResult r = m.input(c.list, c.input);
        EXPECT_EQ(r.rowChanged, c.changed) << static_cast<int>(c.input) << " at " << c.startCount;
        if (c.countAfter < 0) {
            EXPECT_EQ(m.rows(c.list).size(), 1u);
            EXPECT_EQ(m.rows(c.list)[0].word, "ZEBRA");
            // The selection is cleared along with the removed row and does not slip to ZEBRA, so a
            // repeated key cannot lower a neighbour by accident.
            EXPECT_EQ(m.selectedRow(c.list), -1);
        } else {
            EXPECT_EQ(m.rows(c.list)[1].count, c.countAfter)
                << static_cast<int>(c.input) << " at " << c.startCount;
        }
    }
    // Without a selected row nothing changes.
    EXPECT_FALSE(model.input(First, RecallInput::Space).rowChanged);
    EXPECT_EQ(counts(model, First), std::vector<int>(10, 0));
}

TEST_F(FreeRecallTally, AddStopsAt255Too) {
    // The first 255 adds raise the count and the other 45 leave it alone. The stored slot keeps
    // the count in one byte, for which 255 is the largest value; going on would wrap round to a
    // small number.
    for (int i = 0; i < 300; ++i) type(model, "KETTLE");
    EXPECT_EQ(model.rows(First)[9].count, 255);
}

TEST_F(FreeRecallTally, LeftAndRightCycleTheFocusAndCarryTheSelectedRowByIndex) {
    type(model, "ZEBRA");
    model.select(First, 3);
    // Right goes from First to Second to Intrusions and back to First, and Left goes the other
    // way. The row number travels along only if the target list has such a row; otherwise that
    // list ends up with no selection.
    RecallInputResult r = model.input(First, RecallInput::Right);
    EXPECT_EQ(r.focus, Second);
    EXPECT_EQ(model.selectedRow(Second), 3);
    EXPECT_EQ(model.rows(Second)[3].count, 0);  // moving counts nothing

    r = model.input(Second, RecallInput::Right);  // the intrusion list has no row 3
    EXPECT_EQ(r.focus, Intrusions);
    EXPECT_EQ(model.selectedRow(Intrusions), -1);

    model.select(Intrusions, 0);
    r = model.input(Intrusions, RecallInput::Right);
    EXPECT_EQ(r.focus, First);
    // Row 0 comes from the intrusion list, not from the row 3 selected in First at the start.
    EXPECT_EQ(model.selectedRow(First), 0);

    r = model.input(First, RecallInput::Left);
    EXPECT_EQ(r.focus, Intrusions);
    r = model.input(Intrusions, RecallInput::Left);
    EXPECT_EQ(r.focus, Second);
    EXPECT_EQ(model.selectedRow(Second), 0);
}

TEST(FreeRecallTallySmall, OnlyTheFirstNRowsCarryTheirSelection) {
    // With two items the target lists have two rows each, while three typed intrusions give a list
    // longer than n. Only such a list can have a selected row that must not be carried.
    const WordList list = makeWordList(2);
    FreeRecallModel model(list);
    for (const char* w : {"ZEBRA", "APPLE", "MANGO"}) type(model, w);
    model.select(First, 1);
    model.select(Intrusions, 2);  // beyond the first n = 2 rows
    model.input(Intrusions, RecallInput::Right);
    // Row 1 was selected in First before the move. Arriving with nothing to carry clears that
    // older selection and does not keep it.
    EXPECT_EQ(model.selectedRow(First), -1);

    model.select(Second, 1);
    model.select(Intrusions, 2);
    model.input(Second, RecallInput::Right);  // row 1 carried; row 2 is not among the first n
    EXPECT_EQ(model.selectedRow(Intrusions), 1);
}

TEST_F(FreeRecallTally, TheEntryTakes29CharactersAndAWordOf29IsStoredWhole) {
    const std::string word29(29, 'W');
    // 32 characters go in and the last three are cut off, so the entry is never longer than the
    // word field can take.
    model.setEntryText(word29 + "XYZ");
    EXPECT_EQ(model.entryText(), word29);
    model.add();
    model.finish(false);
    // Slots 0 to 9 hold the first members and 10 to 19 the second, so the first intrusion is in
    // slot 20. With 29 characters the word fills indexes 0 to 28 and leaves index 29 for the
    // closing zero.
    EXPECT_EQ(model.tallySlots()[20].wordText(), word29);
    EXPECT_EQ(model.tallySlots()[20].word[29], '\0');
}

TEST_F(FreeRecallTally, DoneWithTextLeftAsksAndNoDropsTheText) {
    EXPECT_FALSE(model.doneQuestion().has_value());
    model.setEntryText("zebra");
    const auto question = model.doneQuestion();
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->text, "Would you like to add the word \"ZEBRA\" to the list?");
    EXPECT_EQ(question->caption, "Add Word?");
    model.finish(false);
    EXPECT_TRUE(model.rows(Intrusions).empty());
    EXPECT_EQ(model.tallySlots()[20].wordText(), "");
}

TEST_F(FreeRecallTally, DoneWithYesAddsTheWordAndAtTheLimitStillEnds) {
    model.setEntryText("zebra");
    // With true, finish first adds the text still in the entry and only then fills the slots, so
    // ZEBRA is already among them.
    EXPECT_TRUE(model.finish(true).accepted);
    EXPECT_EQ(model.tallySlots()[20].wordText(), "ZEBRA");

    FreeRecallModel full(list);
    for (int i = 0; i < 20; ++i) type(full, "WORD" + std::to_string(i));
    full.setEntryText("ONEMORE");
    const RecallAddResult r = full.finish(true);
    EXPECT_EQ(r.errorText, "You cannot enter more than 20 intrusive words.");
    // The twentieth intrusion is in slot 20 + 19 = 39. The caller gets the error text of the
    // refused word, but the tally is complete and can still be saved.
    EXPECT_EQ(full.tallySlots()[39].wordText(), "WORD19");  // the slots are filled regardless
}

TEST_F(FreeRecallTally, DoneFillsTargetsThenSecondMembersThenIntrusions) {
    type(model, "PEBBLE");
    type(model, "PEBBLE");
    type(model, "CASTLE");
    type(model, "ZEBRA");
    // The slots are filled here, so they are read only after this call. CASTLE is row 9 of the
    // second list and lands in slot 10 + 9 = 19; PEBBLE, named twice, keeps slot 1 with a count of
    // 2.
    model.finish(false);
    const auto& slots = model.tallySlots();
    ASSERT_EQ(slots.size(), 40u);
    EXPECT_EQ(slots[1].wordText(), "PEBBLE");
    EXPECT_EQ(slots[1].timesNamed, 2);
    EXPECT_EQ(slots[1].intrusion, 0);
    EXPECT_EQ(slots[0].timesNamed, 0);
    EXPECT_EQ(slots[19].wordText(), "CASTLE");
    EXPECT_EQ(slots[19].timesNamed, 1);
    EXPECT_EQ(slots[20].wordText(), "ZEBRA");
    EXPECT_EQ(slots[20].timesNamed, 1);
    EXPECT_EQ(slots[20].intrusion, 1);
    EXPECT_EQ(slots[21].wordText(), "");
    EXPECT_EQ(slots[21].intrusion, 0);
}

TEST(FreeRecallPictureTally, TargetRowsShowPicturesAndTypedWordsStayText) {
    const PictureList pictures = makePictureList(2);
    FreeRecallModel model(pictures);
    EXPECT_EQ(model.title(), "");
    EXPECT_EQ(model.wordHeading(), "P25");
    EXPECT_EQ(model.addCaption(), "P27");
    EXPECT_EQ(model.helpLine(), "");
    EXPECT_EQ(model.doneCaption(), "P29");
    EXPECT_EQ(model.rows(Second)[1].word, "answer1.png");
    EXPECT_TRUE(model.rows(Second)[1].picture);
    // DOG and the three words after it make four intrusions, which is the limit of 2 x 2 for two
    // items, so W9 is refused.
    type(model, "DOG");
    EXPECT_FALSE(model.rows(Intrusions)[0].picture);
    for (int i = 0; i < 3; ++i) type(model, "W" + std::to_string(i));
    EXPECT_EQ(type(model, "W9").errorText, "You cannot enter more than 4 intrusive words.");
}

// --- the section ---------------------------------------------------------

std::function<ScreenResult(FreeRecallModel&)> naming(std::vector<std::string> words) {
    // The words are captured by value because the callback runs after naming has returned, when
    // its parameter is gone. It calls finish before returning Ok so that the slots are filled when
    // the section takes over.
    return [words](FreeRecallModel& m) {
        for (const std::string& w : words) type(m, w);
        m.finish(false);
        return ScreenResult::Ok;
    };
}

// Builds the 32 bytes of one slot: the count in byte 0, the word padded with zeros in bytes 1 to
// 30, and the intrusion mark in byte 31. A word may have at most 30 bytes here, or the mark would
// overwrite its end. For LANTERN named twice that gives 2, seven letters and 24 zeros.
std::string slotBytes(int times, const std::string& word, int intrusion) {
    std::string slot(32, '\0');
    slot[0] = static_cast<char>(times);
    slot.replace(1, word.size(), word);
    slot[31] = static_cast<char>(intrusion);
    return slot;
}

TEST(FreeRecallSection, NothingNamedScoresZero) {
    VerbalWorld world;
    world.screens.fr = naming({});
    FreeRecallSection section(world.context, 0, VerbalWorld::kVersion);
    ASSERT_EQ(section.administer(false), SectionOutcome::Completed);
    ASSERT_EQ(world.screens.kinds(), (std::vector<std::string>{"instructions", "fr"}));
    EXPECT_EQ(world.screens.calls[0].text, "Name all the words you can remember.");
    // A new object has only the file to go by, so the score of 0 shows that a record was written;
    // without one it would be -1.
    FreeRecallSection reread(world.context, 0, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(reread.score(), 0);
    std::vector<std::string> lines;
    reread.addTreeLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Free Recall = 0%"}));
}

TEST(FreeRecallSection, EveryTargetNamedPlusIntrusionsScores100AndTheRecordFollowsTheLayout) {
    VerbalWorld world;
    std::vector<std::string> words;
    // All 20 targets are named once, then LANTERN a second time and one intrusion. The score still
    // has to be 100, so neither repeats nor intrusions may change it.
    for (const auto& pair : verbalPairs()) words.push_back(pair.first);
    for (const auto& pair : verbalPairs()) words.push_back(pair.second);
    words.push_back("LANTERN");
    words.push_back("ZEBRA");
    world.screens.fr = naming(words);
    FreeRecallSection section(world.context, 2, VerbalWorld::kVersion);
    ASSERT_EQ(section.administer(false), SectionOutcome::Completed);

    const std::string file = world.dir.read("TORV-fr.dat");
    // A record is 8 header bytes plus 80 slots of 32, which makes 2568. Test 2 is the third
    // record, so the file grows to 7704 bytes and the two records before it are filled with zeros.
    ASSERT_EQ(file.size(), 3u * 2568u);
    EXPECT_EQ(file.substr(0, 2 * 2568), std::string(2 * 2568, '\0'));
    const std::string record = file.substr(2 * 2568);
    EXPECT_EQ(record.substr(0, 8), le32(2) + le32(0));
    const std::string slot0 = slotBytes(2, "LANTERN", 0);
    EXPECT_EQ(record.substr(8, 32), slot0);
    EXPECT_EQ(record.substr(8 + 10 * 32, 32), slotBytes(1, "HARBOR", 0));
    EXPECT_EQ(record.substr(8 + 20 * 32, 32), slotBytes(1, "ZEBRA", 1));
    EXPECT_EQ(record.substr(8 + 21 * 32, 19 * 32), std::string(19 * 32, '\0'));
    // The tally uses slots 0 to 39 for ten items. The other 40 slots of the record are not blank
    // but repeat slot 0, so here they all hold LANTERN with its count of 2.
    for (int i = 40; i < 80; ++i)
        EXPECT_EQ(record.substr(8 + static_cast<std::size_t>(i) * 32, 32), slot0) << i;

    FreeRecallSection reread(world.context, 2, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(reread.score(), 100);
    EXPECT_TRUE(reread.hasAnyWord());
    EXPECT_EQ(reread.tallySlots()[20].wordText(), "ZEBRA");
}

TEST(FreeRecallSection, EnteredCountsMarkTheFirstSlotsWithoutWords) {
    VerbalWorld world;
    auto all = FreeRecallSection::fromScore(world.context, 20, VerbalWorld::kVersion, 1);
    EXPECT_TRUE(all->loaded());
    FreeRecallSection twenty(world.context, 1, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(twenty.score(), 100);
    EXPECT_FALSE(twenty.hasAnyWord());

    // The returned object is dropped at once; fromScore has already written the record, which the
    // next line reads back.
    FreeRecallSection::fromScore(world.context, 13, VerbalWorld::kVersion, 0);
    FreeRecallSection thirteen(world.context, 0, VerbalWorld::kVersion);
    EXPECT_NEAR(thirteen.score(), 65, 1e-9);
    const std::string record = world.record("-fr.dat", 0, 2568);
    // Thirteen correct marks slots 0 to 12 with a count of 1 and no word, so slot 12 is the last
    // one marked and slot 13 the first left at 0. Each of the 20 targets is worth 5, hence 65.
    EXPECT_EQ(record.substr(8 + 12 * 32, 32), slotBytes(1, "", 0));
    EXPECT_EQ(record.substr(8 + 13 * 32, 32), slotBytes(0, "", 0));
    EXPECT_TRUE(world.screens.calls.empty());
}

TEST(FreeRecallSection, WithoutItsRecordThereIsNoScoreAndNoTreeLine) {
    VerbalWorld world;
    FreeRecallSection section(world.context, 0, VerbalWorld::kVersion);
    EXPECT_DOUBLE_EQ(section.score(), -1);
    EXPECT_FALSE(section.hasAnyWord());
    std::vector<std::string> lines;
    section.addTreeLines(lines);
    // A missing record gives no line at all, not one showing -1%.
    EXPECT_TRUE(lines.empty());
}

TEST(FreeRecallSection, BreakingOffAtTheInstructionsOrTheTallySavesNothing) {
    for (const char* at : {"instructions", "fr"}) {
        // A new world for each stage, so that a file written while breaking off at the first could
        // not be mistaken for one from the second.
        VerbalWorld world;
        world.screens.breakOffOn = at;
        FreeRecallSection section(world.context, 0, VerbalWorld::kVersion);
        EXPECT_EQ(section.administer(false), SectionOutcome::BrokenOff) << at;
        EXPECT_EQ(world.dir.read("TORV-fr.dat"), "") << at;
    }
}

TEST(FreeRecallSection, FastModeShowsTheTitleScreenInsteadOfTheInstructions) {
    VerbalWorld world;
    world.screens.fr = naming({"RIVER"});
    FreeRecallSection section(world.context, 0, VerbalWorld::kVersion);
    ASSERT_EQ(section.administer(true), SectionOutcome::Completed);
    ASSERT_EQ(world.screens.kinds(), (std::vector<std::string>{"title", "fr"}));
    EXPECT_EQ(world.screens.calls[0].text, "Free Recall");
    // RIVER is one target out of 20, so the score is 5.
    EXPECT_DOUBLE_EQ(FreeRecallSection(world.context, 0, VerbalWorld::kVersion).score(), 5);
}

}  // namespace
