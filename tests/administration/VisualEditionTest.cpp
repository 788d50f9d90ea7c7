/*
 * Checks the picture edition of the test from the screens down to the stored bytes and scores.
 * PictureWorld supplies content and scripted screens; BeginTest, ResumeTest or beginAdministration
 * runs the sections, which write one fixed-size slot per test id into response and times files.
 * The tests read those bytes directly or through section objects and scores(). Other cases fill
 * the same slots by hand or from entered counts, through fromScore and recordOralAdministration.
 * In the recognition files a response byte of 0 is a right answer and 1 a wrong one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <numeric>
#include <set>

#include "administration/Administration.h"
#include "administration/ContentTestSupport.h"
#include "administration/EffortModel.h"
#include "administration/FreeRecallModel.h"
#include "administration/Lockdown.h"
#include "administration/PairedAssociatesModel.h"
#include "administration/RecognitionSection.h"
#include "administration/SectionAdministrator.h"
#include "administration/VersionCatalog.h"
#include "administration/VisualFreeRecallSection.h"
#include "administration/VisualPairedAssociatesSection.h"
#include "administration/VisualRecognitionSection.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"
#include "records/RecordFixtures.h"
#include "support/Worlds.h"

namespace torv {
namespace {

using testing::le32;
using testing::ScriptedScreens;

constexpr int kVerbal = 101;  // the test content's versions
constexpr int kVisual = 102;
// This gives 2 * kN = 6 immediate trials and 5 * kN = 15 delayed ones, stored as recognition 0-5,
// archetypes 6-11 and variations 12-14. Changing it alone is not enough: several tests spell out
// orders and codes for three pictures.
constexpr int kN = 3;  // pictures of the test content's picture list

// The test content (a verbal and a picture version) in a data folder with
// one patient, and a document on it.
struct PictureWorld : testing::DocumentWorld {
    PictureWorld()
        : DocumentWorld([](const testing::TempDir& dir) {
              for (const char* name :
                   {"wls.dat", "pictures.txt", "verbal.txt", "Names.mnf", "VisualNames.mnf"}) {
                  const auto content = readWholeFile(std::string(TORV_TEST_CONTENT_DIR "/") + name);
                  EXPECT_TRUE(content) << name;
                  // EXPECT_TRUE does not stop the run when a file is missing, so `content` still
                  // has to be tested before it is dereferenced.
                  if (content) dir.write(name, std::string(content->begin(), content->end()));
              }
              dir.write("Password.dat", "x");
          }) {
        chosenIndex = 1;  // the picture version
        screens.pa = [](PairedAssociatesModel& m) {
            while (m.correct() != PaStep::Finished) {
            }
            return ScreenResult::Ok;
        };
        // Marks one list member and types one extra word. With three pairs that is one of six
        // members, so free recall scores 1.0 / 3 * 50, about 17; the typed word earns nothing.
        screens.fr = [](FreeRecallModel& m) {
            m.select(RecallList::FirstMembers, 0);
            m.input(RecallList::FirstMembers, RecallInput::LeftClick);
            m.setEntryText("BALL");
            m.add();
            m.finish(false);
            return ScreenResult::Ok;
        };
        screens.effort = [](EffortModel& m) {
            m.yes();
            return ScreenResult::Ok;
        };
    }
    const PictureItem& item(int i) const {
        return catalog->pictureList(kVisual)->items[static_cast<std::size_t>(i)];
    }
    std::string file(const std::string& name) const { return dir.read(name); }
};

// Does no bounds check: four bytes must follow `at`, so callers assert the file size first.
std::int32_t i32(const std::string& bytes, std::size_t at) {
    return getI32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

// A recognition record and its times record at `testId`.
void writeRecognition(const testing::TempDir& dir, const std::string& stem, int testId,
                      const std::vector<int>& codes, const std::vector<std::int32_t>& times,
                      int responses) {
    // Zeros fill the slots before testId, which puts the record at testId * (8 + responses): test
    // 4 with 50 responses starts at byte 232.
    std::string rec(static_cast<std::size_t>(testId) * (8 + responses), '\0');
    rec += le32(testId) + le32(0);
    // Positions beyond the given codes become 0, which reads as a right answer and not as a
    // missing one.
    for (int p = 0; p < responses; ++p)
        rec.push_back(static_cast<char>(p < static_cast<int>(codes.size()) ? codes[p] : 0));
    dir.write("TORV" + stem + ".dat", rec);
    std::string rt(static_cast<std::size_t>(testId) * (4 + 4 * responses), '\0');
    rt += le32(testId);
    for (int p = 0; p < responses; ++p)
        rt += le32(p < static_cast<int>(times.size()) ? times[static_cast<std::size_t>(p)] : 0);
    dir.write("TORV" + stem + "-rt.dat", rt);
}

TEST(VisualAdministration, BeginThenResumeGivesEveryPictureSectionInItsLayoutWithItsTimes) {
    PictureWorld w;
    // A times slot already in the file: the sections without times keep its bytes.
    w.dir.write("TORV-vpa-rt.dat", std::string(84, '\xAA'));
    // Choice c of a screen comes 200 + 7c ms after its onset; storage 1 of
    // VIR and the first archetype trial of VDR are answered wrong.
    w.screens.choiceMs = [](int c) { return 200.0 + 7 * c; };
    // One entry for each trial screen in the order they open: [0] is the immediate recognition,
    // [1] the delayed one. The push comes before the size is read, so `delayed` is true on the
    // second screen.
    std::vector<std::vector<Trial>> shown;
    w.screens.trial = [&](TrialModel& m) {
        shown.push_back(m.trials());
        const bool delayed = shown.size() == 2;
        return ScriptedScreens::answerAll(
            m,
            [&](TrialModel& tm) {
                // position() is the storage place, not the order on screen, so the wrong answer
                // lands on the same record byte however the immediate trials are shuffled.
                const bool wrong = tm.position() == (delayed ? 2 * kN : 1);
                return tm.correctOnRight() != wrong ? Side::Right : Side::Left;
            },
            w.screens.choiceMs);
    };

    w.doc->BeginTest();
    EXPECT_EQ(w.screens.kinds(),
              (std::vector<std::string>{"lock", "title", "presentation", "presentation", "title",
                                        "trial", "password", "unlock", "information"}));
    const auto& first = w.screens.calls[1];
    // Either heading may come up, so both pass. Unlike fast mode, this route never shows the
    // section's name: the later titles are empty.
    EXPECT_TRUE(first.text == "Picture Matching Task" || first.text == "Shape Viewing Exercise")
        << first.text;
    EXPECT_EQ(first.lower, kPictureNotice);
    EXPECT_EQ(w.screens.calls[4].text, "");
    EXPECT_EQ(w.screens.presented, (std::vector<std::string>{"cup.png", "key.png", "leaf.png",
                                                             "cup.png", "key.png", "leaf.png"}));
    EXPECT_EQ(w.screens.calls[6].text, "Administrator password:");
    ASSERT_EQ(w.patient().TestCount(), 1);
    EXPECT_EQ(w.patient().GetTest(0)->sectionsCompleted, 1);

    // VIR: every position once, the item's names and side by its parity.
    ASSERT_EQ(shown.size(), 1u);
    std::set<int> storages;
    for (const Trial& t : shown[0]) {
        storages.insert(t.storage);
        // Storage 5, for example, is picture 2 (5 / 2) and its second trial (5 % 2), so target and
        // foil are names 2 and 4 and the side comes from rightSecond.
        const PictureItem& item = w.item(t.storage / 2);
        const bool second = t.storage % 2 == 1;
        EXPECT_EQ(t.target, item.name[second ? 2 : 1]);
        EXPECT_EQ(t.foil, item.name[second ? 4 : 3]);
        EXPECT_EQ(t.targetRight, second ? item.rightSecond : item.rightFirst);
    }
    EXPECT_EQ(storages, (std::set<int>{0, 1, 2, 3, 4, 5}));

    // Slots have room for 20 responses whatever the list length: 8 + 20 bytes and 4 + 4 * 20
    // bytes. Three pictures use six places and the rest must stay 0.
    const std::string vir = w.file("TORV-vir.dat"), virRt = w.file("TORV-vir-rt.dat");
    ASSERT_EQ(vir.size(), 28u);
    ASSERT_EQ(virRt.size(), 84u);
    EXPECT_EQ(i32(vir, 0), 0);
    for (int p = 0; p < 20; ++p) EXPECT_EQ(vir[8 + p], p == 1 ? 1 : 0) << p;
    // Times are stored by storage place but come from screen order: the fourth trial shown, c = 3,
    // must leave 221 ms at the place its own `storage` names.
    for (std::size_t c = 0; c < shown[0].size(); ++c)
        EXPECT_EQ(i32(virRt, 4 + 4 * shown[0][c].storage), 200 + 7 * static_cast<int>(c)) << c;
    for (int p = 2 * kN; p < 20; ++p) EXPECT_EQ(i32(virRt, 4 + 4 * p), 0) << p;

    w.screens.calls.clear();
    w.doc->ResumeTest();
    // Each of the four remaining sections has its own lock and unlock, and only the delayed
    // recognition is followed by the password. Paired associates and the effort question show no
    // title, so index 9 is the title of free recall.
    EXPECT_EQ(w.screens.kinds(),
              (std::vector<std::string>{"lock", "title", "trial", "password", "unlock", "lock",
                                        "pa", "unlock", "lock", "title", "fr", "unlock", "lock",
                                        "effort", "unlock"}));
    EXPECT_EQ(w.screens.calls[1].text, "");
    EXPECT_EQ(w.screens.calls[9].text, "");
    EXPECT_EQ(w.patient().GetTest(0)->sectionsCompleted, 5);

    // VDR in its fixed order, never shuffled.
    ASSERT_EQ(shown.size(), 2u);
    // Each picture takes five trials in a row. For picture i of n they are stored at 2i, 2n + 2i,
    // 4n + i, 2n + 2i + 1 and 2i + 1, so picture 1 of 3 gives 2, 8, 13, 9, 3, the second group of
    // the table.
    std::vector<int> order;
    for (const Trial& t : shown[1]) order.push_back(t.storage);
    EXPECT_EQ(order, (std::vector<int>{0, 6, 12, 7, 1, 2, 8, 13, 9, 3, 4, 10, 14, 11, 5}));
    EXPECT_EQ(shown[1][2].target, "cup.png");
    EXPECT_EQ(shown[1][2].foil, "cup-mirrored.png");

    const std::string vdr = w.file("TORV-vdr.dat"), vdrRt = w.file("TORV-vdr-rt.dat");
    ASSERT_EQ(vdr.size(), 58u);
    ASSERT_EQ(vdrRt.size(), 204u);
    for (int p = 0; p < 50; ++p) EXPECT_EQ(vdr[8 + p], p == 2 * kN ? 1 : 0) << p;
    for (std::size_t c = 0; c < order.size(); ++c)
        EXPECT_EQ(i32(vdrRt, 4 + 4 * order[c]), 200 + 7 * static_cast<int>(c)) << c;

    // Name i is a zero-ended text at 8 + 50 * i, which puts the third picture at byte 108.
    const std::string vpa = w.file("TORV-vpa.dat");
    ASSERT_EQ(vpa.size(), 1008u);
    EXPECT_EQ(std::string(vpa.data() + 8), "cup.png");
    EXPECT_EQ(std::string(vpa.data() + 8 + 50 * 2), "leaf.png");
    const std::string vpaRt = w.file("TORV-vpa-rt.dat");
    ASSERT_EQ(vpaRt.size(), 84u);
    EXPECT_EQ(i32(vpaRt, 0), 0);
    EXPECT_EQ(vpaRt.substr(4), std::string(80, '\xAA'));
    // Entries of 32 bytes follow the 8-byte header, with the text from byte 1 of each. The six
    // list members come first, so the typed word is entry 6: it starts at byte 200, its text at
    // 201, and its own flag is the entry's last byte, 231.
    const std::string vfr = w.file("TORV-vfr.dat");
    ASSERT_EQ(vfr.size(), 2568u);
    EXPECT_EQ(vfr[8], 1);
    EXPECT_EQ(std::string(vfr.data() + 9), "cup.png");
    EXPECT_EQ(std::string(vfr.data() + 8 + 32 * 2 * kN + 1), "BALL");
    EXPECT_EQ(vfr[8 + 32 * 2 * kN + 31], 1);
    EXPECT_EQ(w.file("TORV-qu.dat").size(), 9u);
    for (const char* times : {"TORV-vfr-rt.dat", "TORV-qu-rt.dat"})
        EXPECT_EQ(w.file(times), le32(0)) << times;

    const TestRecord done = *w.patient().GetTest(0);
    const ScoreSlots s = scores(done, w.context());
    // Five of six immediate answers are right: 5.0 / 3 * 50 = 83.3. Consistency is the same,
    // because that one wrong answer was given rightly later. Delayed recognition stays at 100, as
    // its wrong answer fell among the archetypes, which are scored apart.
    EXPECT_NEAR(s[kSlotIR], 5.0 / 3 * 50, 1e-9);
    EXPECT_NEAR(s[kSlotDR], 100, 1e-9);
    EXPECT_NEAR(s[kSlotCNS], 5.0 / 3 * 50, 1e-9);
    EXPECT_NEAR(s[kSlotDRA], 5.0 / 3 * 50, 1e-9);
    EXPECT_NEAR(s[kSlotDRV], 100, 1e-9);
    EXPECT_NEAR(s[kSlotPA], 100, 1e-9);
    EXPECT_NEAR(s[kSlotFR], 1.0 / 3 * 50, 1e-9);
    EXPECT_EQ(sectionTreeLines(done, w.context()),
              (std::vector<std::string>{
                  "Visual Immediate Recognition = 83%", "Visual Delayed Recognition = 100%",
                  "Visual Consistency = 83%", "Visual Archetypes = 83%", "Visual Variations = 100%",
                  "Visual Paired Associates = 100%", "Visual Free Recall = 17%"}));
    EXPECT_EQ(EffortAnswer(done, w.context()), 1);

    VisualDelayedRecognitionSection back(w.context(), 0, kVisual);
    // meanTime takes such bounds as a range without its upper end, plus the response code to
    // average. It returns seconds with 0.05 added, so 207 ms reads as 0.257.
    EXPECT_EQ(back.recognitionEnd(), 2 * kN);
    EXPECT_EQ(back.archetypesEnd(), 4 * kN);
    // The wrong archetype choice was the screen's second: 207 ms.
    EXPECT_NEAR(back.meanTime(2 * kN, 4 * kN, 1), 0.207 + 0.05, 1e-12);
}

// One call runs all five sections, with no document and no second visit. Study pictures, password,
// lock and closing information are left out, and the titles carry the section names. There are
// four titles because the effort question has none.
TEST(VisualAdministration, FastModeGivesEverySectionInOneVisitAfterItsTitle) {
    PictureWorld w;
    TestRecord test;
    test.testId = 2;
    test.versionId = kVisual;
    test.mode = 2;
    EXPECT_TRUE(beginAdministration(test, w.context(), true, {}));
    EXPECT_EQ(test.sectionsCompleted, 5);
    std::vector<std::string> titles;
    for (const auto& c : w.screens.calls)
        if (c.kind == "title") titles.push_back(c.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"Visual Immediate Recognition",
                                                "Visual Delayed Recognition",
                                                "Visual Paired Associates", "Visual Free Recall"}));
    for (const char* kind : {"lock", "password", "information", "presentation"})
        EXPECT_EQ(w.screens.count(kind), 0) << kind;
    EXPECT_EQ(w.screens.count("trial"), 2);
}

TEST(VisualAdministration, BreakOffKeepsNothingOfThatPictureSection) {
    struct Case {
        const char* screen;
        // Counted over both visits: the second trial screen belongs to the delayed recognition,
        // since BeginTest already showed the first.
        int occurrence;
        const char* file;
        int left;
    };
    for (const Case c :
         {Case{"presentation", 2, "TORV-vir.dat", 0}, Case{"trial", 2, "TORV-vdr.dat", 1},
          Case{"pa", 1, "TORV-vpa.dat", 2}, Case{"fr", 1, "TORV-vfr.dat", 3}}) {
        SCOPED_TRACE(c.screen);
        PictureWorld w;
        w.screens.breakOffOn = c.screen;
        w.screens.breakOffOccurrence = c.occurrence;
        w.doc->BeginTest();
        if (c.left > 0) w.doc->ResumeTest();
        EXPECT_FALSE(fileExists(w.dir.file(c.file)));
        EXPECT_EQ(w.screens.count("lock"), w.screens.count("unlock"));
        // Breaking off the first section leaves the patient without a test record, which is also
        // why GetTest(0) is guarded below. Later breaks keep the record and the sections already
        // done.
        EXPECT_EQ(w.patient().TestCount(), c.left > 0 ? 1 : 0);
        if (c.left > 0) {
            EXPECT_EQ(w.patient().GetTest(0)->sectionsCompleted, c.left);
        }
    }
}

// Trial b is kind b % 5 of picture b / 5. The caller passes that picture's item itself, while b
// and n alone settle the storage place: trial 7 of 10 pictures is kind 2 of picture 1, stored at 4
// * 10 + 1 = 41.
TEST(VisualDelayedOrder, FixedTableOfTrialsAndStorage) {
    PictureItem item;
    for (int k = 0; k < 10; ++k) item.name[static_cast<std::size_t>(k)] = "n" + std::to_string(k);
    item.rightFirst = true;
    item.rightSecond = false;
    // With 10 items, trial 7 is item 1's variation trial.
    const Trial t7 = VisualDelayedRecognitionSection::trialOf(item, 7, 10);
    EXPECT_EQ(t7.target, "n0");
    EXPECT_EQ(t7.foil, "n7");
    EXPECT_TRUE(t7.targetRight);
    EXPECT_EQ(t7.storage, 41);
    // Kinds 1 and 4 take the second flag.
    EXPECT_FALSE(VisualDelayedRecognitionSection::trialOf(item, 1, 10).targetRight);
    EXPECT_FALSE(VisualDelayedRecognitionSection::trialOf(item, 4, 10).targetRight);
    EXPECT_TRUE(VisualDelayedRecognitionSection::trialOf(item, 3, 10).targetRight);
    EXPECT_EQ(VisualDelayedRecognitionSection::trialOf(item, 1, 3).storage, 6);
    EXPECT_EQ(VisualDelayedRecognitionSection::trialOf(item, 2, 3).storage, 12);
    // Each place from 0 to 5n - 1 must be taken exactly once; a place used twice would let one
    // answer overwrite another and leave a gap elsewhere.
    for (int n : {1, 3, 10}) {
        std::vector<int> used(static_cast<std::size_t>(5 * n), 0);
        for (int b = 0; b < 5 * n; ++b)
            ++used[static_cast<std::size_t>(
                VisualDelayedRecognitionSection::trialOf(item, b, n).storage)];
        EXPECT_EQ(used, std::vector<int>(static_cast<std::size_t>(5 * n), 1)) << n;
    }
}

TEST(VisualScores, AllCorrectAndTheMeanOfThreeTimes) {
    PictureWorld w;
    writeRecognition(w.dir, "-vdr", 4, std::vector<int>(5 * kN, 0), {800, 900, 1000}, 50);
    VisualDelayedRecognitionSection vdr(w.context(), 4, kVisual);
    EXPECT_NEAR(vdr.archetypes(), 100, 1e-9);
    EXPECT_NEAR(vdr.variations(), 100, 1e-9);
    EXPECT_NEAR(vdr.score(), 100, 1e-9);
    // Consistency compares with the immediate recognition of the same test. Here -1 means that no
    // score can be formed, which is not the same as a score of 0.
    EXPECT_EQ(vdr.consistency(), -1);  // no VIR record
    // (800 + 900 + 1000) / 3 = 900 ms, plus 0.05 s. The range stops at 3 because the zero times of
    // the later right answers would count too and lower the mean.
    EXPECT_NEAR(vdr.meanTime(0, 3, 0), 0.95, 1e-12);
    EXPECT_EQ(vdr.meanTime(0, 3, 1), 0);  // no wrong choice
    EXPECT_EQ(VisualImmediateRecognitionSection(w.context(), 4, kVisual).score(), -1);
}

TEST(VisualScores, DamagedRecordsCountNothingTheyCannotMean) {
    PictureWorld w;
    // A code 7 is neither right nor wrong; two times of INT32_MAX still add up.
    writeRecognition(w.dir, "-vir", 1, {0, 7, 1, 0, 0, 1}, {INT32_MAX, 5, 100, INT32_MAX, 0, 300},
                     20);
    VisualImmediateRecognitionSection vir(w.context(), 1, kVisual);
    // Three codes of 0 give 50: the divisor stays at the list's six trials, not at the five
    // readable ones.
    EXPECT_NEAR(vir.score(), 3.0 / 3 * 50, 1e-9);
    // Positions 0, 3 and 4 are right. Their times add up to 2 * INT32_MAX, more than a 32-bit sum
    // can hold, and the time of 0 still counts as one of the three.
    EXPECT_NEAR(vir.meanTime(0, 6, 0), (2.0 * INT32_MAX + 0) / 3 * 0.001 + 0.05, 1e-6);
    // Positions 2 and 5 give (100 + 300) / 2 = 200 ms; the 5 ms that belong to code 7 enter
    // neither mean.
    EXPECT_NEAR(vir.meanTime(0, 6, 1), 0.2 + 0.05, 1e-12);

    // A short times file, and a times slot of another test.
    const std::string times = w.file("TORV-vir-rt.dat");
    // Slots 0 and 1 take 168 bytes. With 10 cut off, the times of test 1 are incomplete, and the
    // mean is 0 instead of an average of what is left.
    w.dir.write("TORV-vir-rt.dat", times.substr(0, times.size() - 10));
    EXPECT_EQ(VisualImmediateRecognitionSection(w.context(), 1, kVisual).meanTime(0, 6, 1), 0);
    // Slot 1 starts at byte 84, so this puts id 9 where 1 is expected. The times are then ignored,
    // but the score stands, since it comes from the response file.
    std::string other = times;
    other.replace(84, 4, le32(9));
    w.dir.write("TORV-vir-rt.dat", other);
    VisualImmediateRecognitionSection mismatched(w.context(), 1, kVisual);
    EXPECT_NEAR(mismatched.score(), 50, 1e-9);
    EXPECT_EQ(mismatched.meanTime(0, 6, 1), 0);
}

TEST(VisualFromCounts, RegionsCodesAndTimesByRegion) {
    PictureWorld w;
    const SectionContext ctx = w.context();
    {
        // Four right answers are laid down first, then the wrong ones. Seconds become milliseconds
        // by rounding: 1.005 * 1000 falls just short of 1005 in double arithmetic, so truncation
        // would store 1004. The negative mean of -2 is stored as 0.
        ASSERT_TRUE(
            VisualImmediateRecognitionSection::fromScore(ctx, 4, 1.005, -2, kVisual, 1)->loaded());
        // A fresh object reads the file again, so the check covers what was written and not what
        // fromScore kept in memory.
        VisualImmediateRecognitionSection back(ctx, 1, kVisual);
        ASSERT_TRUE(back.load());
        EXPECT_EQ(back.responses(), (std::vector<unsigned char>{0, 0, 0, 0, 1, 1}));
        EXPECT_EQ(back.times(), (std::vector<std::int32_t>{1005, 1005, 1005, 1005, 0, 0}));
        EXPECT_FALSE(back.lookedComputerized());
    }
    struct Case {
        int d, g, k, a, v;
        std::vector<unsigned char> codes;
    };
    // Right and wrong mean in turn for recognition, archetypes and variations; `ms` below holds
    // the same six in milliseconds.
    const DelayedMeans means{{1.005, 2.0, 3.25, 4.0, 5.5, 6.0}};
    // In the first row, 4 right of 6 both times with 6 agreements forces one shared pattern, 0 0 0
    // 0 1 1; 2 right archetypes and 1 right variation follow, right answers first in each region.
    // In the last row, 3 right against a perfect immediate section agree in three places, and -4
    // is taken as 0.
    for (const Case& c : {
             Case{4, 6, 4, 2, 1, {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1}},
             // Counts beyond their region are clamped to it.
             Case{6, 6, 6, 99, 99, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
             Case{3, 3, 6, -4, 0, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
         }) {
        SCOPED_TRACE(c.a);
        const auto vdr = VisualDelayedRecognitionSection::fromScore(ctx, c.d, c.g, c.k, c.a, c.v,
                                                                    means, kVisual, 2);
        ASSERT_TRUE(vdr);
        ASSERT_TRUE(vdr->loaded());
        VisualDelayedRecognitionSection back(ctx, 2, kVisual);
        ASSERT_TRUE(back.load());
        EXPECT_EQ(back.responses(), c.codes);
        for (int p = 0; p < 5 * kN; ++p) {
            // Position 7 with code 1 lies in region 1, so index 2 * 1 + 1 = 3 expects 4000 ms.
            const int region = p < 2 * kN ? 0 : p < 4 * kN ? 1 : 2;
            static const int ms[6] = {1005, 2000, 3250, 4000, 5500, 6000};
            EXPECT_EQ(back.times()[static_cast<std::size_t>(p)],
                      ms[2 * region + (c.codes[p] ? 1 : 0)])
                << p;
        }
    }
    // No pattern fits: refused to the caller, nothing is written and nothing shown.
    w.ui.messages.clear();
    // Six agreements with six right immediate answers would need six right delayed ones, not 0.
    EXPECT_EQ(VisualDelayedRecognitionSection::fromScore(ctx, 0, 6, 6, 1, 1, means, kVisual, 3),
              nullptr);
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_EQ(w.file("TORV-vdr.dat").size(), 3u * 58);  // slot 3 never written: file ends at 2
    // The oral entry of those counts tells the examiner, and stops before the VIR.
    OralEntry e;
    e.versionId = kVisual;
    e.sections = 2;
    e.drCorrect = 0;
    e.cnsAgreements = 6;
    e.irCorrect = 6;
    TestRecord t;
    EXPECT_EQ(recordOralAdministration(t, e, ctx, [] { return 3; }, {}), OralResult::NotWritten);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Error! Invalid CNS score.");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    EXPECT_EQ(w.file("TORV-vdr.dat").size(), 3u * 58);
    EXPECT_EQ(w.file("TORV-vir.dat").size(), 2u * 28);
}

// Patterns as entered (mode 1 records written from counts) and as the
// computer gives them (fast mode, alternating answers, a word in free recall).
TEST(WasComputerAdministered, ModesSectionsEditionsAndPatterns) {
    PictureWorld w;
    const SectionContext ctx = w.context();
    // Answers rightly at even cursor places and wrongly at odd ones, whichever side is correct: at
    // cursor 1 with the correct picture or word on the right, false == true picks Left. This
    // alternation differs from the blocks of right and wrong answers that entered counts produce.
    w.screens.trial = [](TrialModel& m) {
        return ScriptedScreens::answerAll(m, [](TrialModel& tm) {
            return (tm.cursor() % 2 == 0) == tm.correctOnRight() ? Side::Right : Side::Left;
        });
    };
    // Runs every section in fast mode. The cases below then overwrite mode and section count in
    // the returned record, so with mode 0 the verdict has to come from the stored answers.
    auto computer = [&](int version, int id) {
        TestRecord t;
        t.testId = id;
        t.versionId = version;
        EXPECT_TRUE(beginAdministration(t, ctx, true, {}));
        return t;
    };
    // Stores counts only. The agreements must be possible for the two recognition counts or the
    // entry is refused; for pictures, 4 and 4 right of 6 allow 6.
    auto entered = [&](int version, int id) {
        TestRecord t;
        OralEntry e;
        e.versionId = version;
        e.sections = 4;
        const bool visual = version == kVisual;
        e.irCorrect = visual ? 4 : 5;
        e.drCorrect = e.irCorrect;
        e.cnsAgreements = visual ? 6 : 8;
        e.paCorrect = 1;
        e.frCorrect = 2;
        e.archetypes = 3;
        e.variations = 2;
        EXPECT_EQ(recordOralAdministration(t, e, ctx, [id] { return id; }, {}), OralResult::Stored);
        return t;
    };
    // Verdicts are 1 for the computer, 0 for entered by hand and -1 for undecided. They hold for
    // mode 0, where the stored patterns decide.
    struct Case {
        int sections;
        int computer;  // from the computer's records
        int entered;   // from entered records
    };
    // Three sections: the paired associates check holds for an entered
    // pattern (empty answers after the first wrong one), as the rule reads.
    const std::vector<Case> cases = {{0, -1, -1}, {1, 1, -1}, {2, 1, -1}, {3, 1, 1},
                                     {4, 1, 0},   {5, 1, 0},  {6, -1, -1}};
    int id = 10;
    for (int version : {kVerbal, kVisual}) {
        const TestRecord byComputer = computer(version, id++);
        const TestRecord byHand = entered(version, id++);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(version) + " sections " + std::to_string(c.sections));
            // The pair is taken by value, so changes to `record` do not reach the next case.
            for (auto [record, expected] :
                 {std::pair{byComputer, c.computer}, {byHand, c.entered}}) {
                record.sectionsCompleted = c.sections;
                record.mode = 0;
                EXPECT_EQ(WasComputerAdministered(record, ctx), expected);
                // Modes 1 and 2 settle the verdict without the patterns, even for the section
                // counts 0 and 6 that leave mode 0 undecided.
                record.mode = 1;
                EXPECT_EQ(WasComputerAdministered(record, ctx), 0);
                record.mode = 2;
                EXPECT_EQ(WasComputerAdministered(record, ctx), 1);
            }
        }
    }
    TestRecord unknown;
    unknown.versionId = 99;
    unknown.sectionsCompleted = 2;
    EXPECT_EQ(WasComputerAdministered(unknown, ctx), -1);
}

TEST(VisualScores, EnteredPictureTestFillsAllSevenSlotsAndVerbalListsStayVerbal) {
    PictureWorld w;
    const SectionContext ctx = w.context();
    OralEntry e;
    e.versionId = kVisual;
    e.sections = 4;
    e.irCorrect = 4;
    e.drCorrect = 4;
    e.cnsAgreements = 6;
    e.archetypes = 3;
    e.variations = 2;
    e.paCorrect = 1;
    e.frCorrect = 2;
    TestRecord t;
    ASSERT_EQ(recordOralAdministration(t, e, ctx, [] { return 5; }, {}), OralResult::Stored);
    const ScoreSlots s = scores(t, ctx);
    // Four of six is 4.0 / 3 * 50 = 66.7. Archetypes are 3 of 6, variations 2 of 3 and paired
    // associates 1 of 3; free recall counts both members of each pair, so 2 of 6 gives 33.3.
    EXPECT_NEAR(s[kSlotIR], 4.0 / 3 * 50, 1e-9);
    EXPECT_NEAR(s[kSlotDR], 4.0 / 3 * 50, 1e-9);
    EXPECT_NEAR(s[kSlotCNS], 100, 1e-9);
    EXPECT_NEAR(s[kSlotDRA], 50, 1e-9);
    EXPECT_NEAR(s[kSlotDRV], 2.0 / 3 * 100, 1e-9);
    EXPECT_NEAR(s[kSlotPA], 1.0 / 3 * 100, 1e-9);
    EXPECT_NEAR(s[kSlotFR], 2.0 / 3 * 50, 1e-9);
    // The oral entry has no times.
    EXPECT_EQ(VisualImmediateRecognitionSection(ctx, 5, kVisual).times(),
              std::vector<std::int32_t>(6, 0));
    EXPECT_EQ(w.file("TORV-vir-rt.dat").size(), 6u * 84);

    // A verbal version whose list file reads as a picture list too: the
    // picture reader takes two texts as names and finds its last three
    // texts' ends in a comment of the font section.
    std::string both = testing::wordListFile(1);
    // The marker text has to be in the file: without it, find returns npos and replace throws.
    both.replace(both.find("; entry 0"), 9, "; entry 0 ###");
    w.dir.write("both.txt", both);
    w.dir.write("wls.dat", testing::versionLines(31, "Both", "both.txt"));
    VersionCatalog catalog(w.dir.folder(), nullptr);
    // Both readers must accept version 31, or the scores below would prove nothing about which
    // list wins.
    ASSERT_NE(catalog.wordList(31), nullptr);
    ASSERT_NE(catalog.pictureList(31), nullptr);
    SectionContext verbal = ctx;
    verbal.catalog = &catalog;
    OralEntry v;
    v.versionId = 31;
    v.sections = 1;
    v.irCorrect = 1;
    TestRecord vt;
    ASSERT_EQ(recordOralAdministration(vt, v, verbal, [] { return 6; }, {}), OralResult::Stored);
    const ScoreSlots vs = scores(vt, verbal);
    EXPECT_NEAR(vs[kSlotIR], 1.0 / 1 * 50, 1e-9);
    // The word list takes precedence, so there is no archetype score although the same file also
    // reads as pictures.
    EXPECT_EQ(vs[kSlotDRA], -1);
}

}  // namespace
}  // namespace torv
