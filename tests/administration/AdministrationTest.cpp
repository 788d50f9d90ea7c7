/*
 * Runs whole administrations on a document in a temporary data folder, with scripted screens in
 * place of the examiner's dialogs. BeginTest gives the first section and ResumeTest the four after
 * it; a finished section goes into its own result file and raises sectionsCompleted in the tests
 * file, and the tests read both back as raw bytes, records or scores. Other tests break a section
 * off, block a file or take the lock away, and check what is stored and what the examiner is told.
 * The clock, screens and messages belong to World and keep adding up over visits, so a test clears
 * them before it looks at the next visit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "administration/Administration.h"
#include "administration/EffortModel.h"
#include "administration/FreeRecallModel.h"
#include "administration/Lockdown.h"
#include "administration/PairedAssociatesModel.h"
#include "administration/VersionCatalog.h"
#include "platform/LockedFile.h"
#include "app/TestTreeLines.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"
#include "administration/SectionAdministrator.h"
#include "records/RecordFixtures.h"
#include "support/Worlds.h"

namespace torv {
namespace {

using testing::i32At;
using testing::ScriptedScreens;

constexpr int kVersion = 7;
constexpr int kItems = 4;

// 14:55 on a day in 2023.
constexpr double kAt1455 = 45000.0 + (14 * 60 + 55) / 1440.0;

// A data folder with one patient and a verbal version, and a document on it.
struct World : testing::DocumentWorld {
    World()
        : DocumentWorld([](const testing::TempDir& dir) {
              testing::writeVerbalVersion(dir, kVersion, kItems);
              dir.write("Password.dat", "x");
          }) {
        // Tests begun in this world are stamped with this time, and both the administration date
        // and the patient's last activity are compared with it.
        clock.value = kAt1455;
        // The examiner's dialogs, answered as a careful examiner would.
        screens.pa = [](PairedAssociatesModel& m) {
            // Each call counts the current pair as answered correctly and moves on, so the loop
            // needs no pair count and the section scores 100%.
            while (m.correct() != PaStep::Finished) {
            }
            return ScreenResult::Ok;
        };
        screens.fr = [](FreeRecallModel& m) {
            // Two of these belong to the list and one is an intrusion. With four pairs there are
            // eight words to recall, so the score is 2 / 8 = 25%.
            for (const char* word : {"LANTERN", "ORCHARD", "WALRUS"}) {
                m.setEntryText(word);
                m.add();
            }
            m.finish(false);
            return ScreenResult::Ok;
        };
        screens.effort = [](EffortModel& m) {
            m.yes();
            return ScreenResult::Ok;
        };
    }
    std::vector<unsigned char> file(const std::string& name) const {
        const std::string s = dir.read(name);
        return {s.begin(), s.end()};
    }
    // The tests file's count.
    std::int32_t testCount() const { return i32At(dir.read("TORV-tst.dat"), 0); }
};

// Reads up to the first zero byte, not to the end of a field. The field must hold a terminator, or
// the string runs on into the next one.
std::string cString(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at));
}

TEST(Administration, BeginThenResumeStoresEverySectionInItsLayoutAndTheProgressAtOnce) {
    World w;
    // The test's progress is on disk when the end-of-part lock appears.
    std::vector<int> storedAtLock;
    // The hook looks at the stored record while the visit is still running. A look after BeginTest
    // returned could not tell an early save from a late one.
    w.screens.onCall = [&](const ScriptedScreens::Call& call) {
        if (call.kind == "password") storedAtLock.push_back(w.storedTest(0).sectionsCompleted);
    };
    w.doc->BeginTest();
    ASSERT_EQ(w.chooseCount, 1);
    // The pairs are studied twice before the one trial, and the timing box comes only after the
    // screen is unlocked.
    EXPECT_EQ(
        w.screens.kinds(),
        (std::vector<std::string>{"lock", "title", "instructions", "study", "instructions", "study",
                                  "instructions", "trial", "password", "unlock", "information"}));
    const auto& timing = w.screens.calls.back();
    EXPECT_EQ(timing.text, "Time Now: 2:55 PM\nAdminister Delayed TORV at 3:05 PM");
    EXPECT_EQ(timing.lower, "Timing Information");
    EXPECT_EQ(storedAtLock, std::vector<int>{1});
    EXPECT_EQ(w.screens.backdropShown, 1);
    EXPECT_EQ(w.screens.backdropHidden, 1);

    ASSERT_EQ(w.patient().TestCount(), 1);
    const TestRecord begun = w.storedTest(0);
    EXPECT_EQ(begun.sectionsCompleted, 1);
    EXPECT_EQ(begun.mode, 2);
    EXPECT_EQ(begun.versionId, kVersion);
    // The tolerance of 1e-9 day is less than a tenth of a millisecond.
    EXPECT_NEAR(begun.administered.value(), kAt1455, 1e-9);
    EXPECT_NEAR(w.patient().lastActivity.value(), kAt1455, 1e-9);
    EXPECT_GT(w.ui.refreshCount, 0);

    w.screens.calls.clear();
    storedAtLock.clear();
    w.doc->ResumeTest();
    // Each of the four sections has its own lock and unlock. Only the first of them ends with the
    // password screen, so storedAtLock gains one entry in this visit.
    EXPECT_EQ(w.screens.kinds(),
              (std::vector<std::string>{"lock", "instructions", "trial", "password", "unlock",
                                        "lock", "pa", "unlock", "lock", "instructions", "fr",
                                        "unlock", "lock", "effort", "unlock"}));
    EXPECT_EQ(storedAtLock, std::vector<int>{2});
    EXPECT_EQ(w.storedTest(0).sectionsCompleted, 5);
    EXPECT_FALSE(w.patient().GetTest(0)->IsResumable());

    // Result records at testId 0, each starting with the test's id.
    const auto ir = w.file("TORV-ir.dat"), dr = w.file("TORV-dr.dat");
    // The answers begin at byte 8, and four items use 2 * 4 = 8 of them, bytes 8 to 15. They are
    // zero in a run that scores 100%, and so is the first unused byte, 16, so a zero by itself
    // does not tell a given answer from an empty place.
    ASSERT_EQ(ir.size(), 28u);
    ASSERT_EQ(dr.size(), 28u);
    for (std::size_t p = 0; p < 2 * kItems; ++p) {
        EXPECT_EQ(ir[8 + p], 0) << p;
        EXPECT_EQ(dr[8 + p], 0) << p;
    }
    EXPECT_EQ(ir[8 + 2 * kItems], 0);
    const auto pa = w.file("TORV-pa.dat");
    // Answers lie 50 bytes apart from byte 8: the first at 8, the fourth at 158. The 1000 bytes
    // after the start have room for 20 of them, and the fifth, at 208, is empty with four items.
    ASSERT_EQ(pa.size(), 1008u);
    EXPECT_EQ(getI32(pa.data()), 0);
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(cString(pa, 8 + 50 * static_cast<std::size_t>(i)),
                  testing::verbalPairs()[static_cast<std::size_t>(i)].second);
    EXPECT_EQ(cString(pa, 8 + 50 * kItems), "");
    const auto fr = w.file("TORV-fr.dat");
    // A slot takes 1 + 30 + 1 = 32 bytes, so the 2560 bytes after the start hold 80 slots. For the
    // first one the count is at 8, the word at 9 and the flag at 8 + 31 = 39.
    ASSERT_EQ(fr.size(), 2568u);
    // Slot: times named, 30-byte word, intrusion flag.
    EXPECT_EQ(fr[8], 1);
    EXPECT_EQ(cString(fr, 9), "LANTERN");
    EXPECT_EQ(fr[8 + 31], 0);
    const auto qu = w.file("TORV-qu.dat");
    ASSERT_EQ(qu.size(), 9u);
    EXPECT_EQ(qu[8], 1);

    const TestRecord done = w.storedTest(0);
    const SectionContext context = w.context();
    EXPECT_EQ(EffortAnswer(done, context), 1);
    // Scoring starts from the record read back from disk, so it covers the stored files and not
    // just what the visit left in memory.
    const ScoreSlots s = scores(done, context);
    EXPECT_NEAR(s[kSlotIR], 100, 1e-9);
    EXPECT_NEAR(s[kSlotDR], 100, 1e-9);
    EXPECT_NEAR(s[kSlotCNS], 100, 1e-9);
    EXPECT_NEAR(s[kSlotPA], 100, 1e-9);
    EXPECT_NEAR(s[kSlotFR], 25, 1e-9);  // two of eight words, one intrusion
    // A slot without a score holds -1, which no percentage can be, so a real score of 0 stays
    // distinct from none.
    EXPECT_EQ(s[kSlotDRA], -1);
    EXPECT_EQ(s[kSlotDRV], -1);

    TestRecord shown = done;
    // An invalid record would show a single failure line instead of the scores.
    shown.valid = true;
    const TestTreeLines lines = testTreeLines(shown, *w.catalog, w.locale);
    EXPECT_EQ(lines.children,
              (std::vector<std::string>{"Immediate Recognition = 100%",
                                        "Delayed Recognition = 100%", "Consistency = 100%",
                                        "Paired Associates = 100%", "Free Recall = 25%"}));
    EXPECT_EQ(comboLabel(done, w.locale), "TORV Administered " + w.locale.formatDateTime(kAt1455));

    // The next test takes the following number.
    w.doc->BeginTest();
    ASSERT_EQ(w.patient().TestCount(), 2);
    EXPECT_EQ(w.patient().GetTest(1)->testId, 1);
}

// A result file held by another copy: the tree says so at once, without the
// file box and without the second's wait; the next look shows the score.
TEST(Administration, TreeLinesOfAHeldResultFileSayBusyAtOnce) {
    World w;
    w.doc->BeginTest();
    ASSERT_EQ(w.patient().TestCount(), 1);
    TestRecord shown = *w.patient().GetTest(0);
    ASSERT_EQ(shown.sectionsCompleted, 1);
    const std::size_t asked = w.ui.messages.size();
    {
        // The exclusive hold lasts as long as this block. The second look comes after the block,
        // when the file is free again.
        LockedFile other;
        ASSERT_EQ(other.tryOpen(w.dir.file("TORV-ir.dat"), OpenMode::ReadWriteExclusive), OpenError::None);
        const auto start = std::chrono::steady_clock::now();
        const TestTreeLines busy = testTreeLines(shown, *w.catalog, w.locale);
        // Half a second lies well below the one-second wait, so a reader that waited for the file
        // even once would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_EQ(busy.children, std::vector<std::string>{"Immediate Recognition (busy, try again)"});
    }
    // An unchanged message count shows that no file box came up during the busy look.
    EXPECT_EQ(w.ui.messages.size(), asked);
    const TestTreeLines free = testTreeLines(shown, *w.catalog, w.locale);
    ASSERT_EQ(free.children.size(), 1u);
    // rfind with position 0 matches only at the start of the line. The figure after it is left
    // open, as this test is about access to the file.
    EXPECT_EQ(free.children[0].rfind("Immediate Recognition = ", 0), 0u) << free.children[0];
}

TEST(Administration, BreakOffKeepsNothingOfThatSectionAndAdvancesNothing) {
    struct Case {
        const char* screen;
        const char* file;
        int left;  // sectionsCompleted afterwards
    };
    // The number is both the position of the section broken off and the count of sections finished
    // before it. Case 0 breaks during BeginTest; the others let BeginTest finish and break during
    // ResumeTest.
    for (const Case c : {Case{"study", "TORV-ir.dat", 0}, Case{"trial", "TORV-dr.dat", 1},
                         Case{"pa", "TORV-pa.dat", 2}, Case{"fr", "TORV-fr.dat", 3},
                         Case{"effort", "TORV-qu.dat", 4}}) {
        SCOPED_TRACE(c.screen);
        World w;
        w.screens.breakOffOn = c.screen;
        w.screens.breakOffOccurrence =
            c.left == 1 ? 2 : 1;  // the DR trial screen is the second one
        w.doc->BeginTest();
        if (c.left > 0) w.doc->ResumeTest();
        EXPECT_FALSE(fileExists(w.dir.file(c.file)));
        // A section that is broken off must still release its lock, or the examiner would be left
        // with a locked screen.
        EXPECT_EQ(w.screens.count("lock"), w.screens.count("unlock"));
        if (c.left > 0) {
            EXPECT_EQ(w.storedTest(0).sectionsCompleted, c.left);
            ASSERT_EQ(w.patient().TestCount(), 1);
            EXPECT_TRUE(w.patient().GetTest(0)->IsResumable());
            // The next visit starts again with the section broken off.
            w.screens.breakOffOn.clear();
            w.doc->ResumeTest();
            EXPECT_EQ(w.storedTest(0).sectionsCompleted, 5);
            EXPECT_TRUE(fileExists(w.dir.file(c.file)));
        } else {
            // Breaking off the first section leaves the patient without a test, but the number
            // drawn for it is not given out again: the next test gets 1, not 0.
            EXPECT_EQ(w.patient().TestCount(), 0);
            EXPECT_EQ(w.screens.count("information"), 0);
            EXPECT_EQ(w.testCount(), 1);  // the drawn number is used up
            w.screens.breakOffOn.clear();
            w.doc->BeginTest();
            ASSERT_EQ(w.patient().TestCount(), 1);
            EXPECT_EQ(w.patient().GetTest(0)->testId, 1);
        }
    }
}

// A test whose version was removed from the catalogue stays the patient's
// last test: Resume says its content is missing and never continues an
// older test instead.
TEST(Administration, ResumeOnATestWhoseVersionWentSaysTheContentIsMissing) {
    World w;
    // The later record names version 999, which this catalogue lacks, and the earlier one names a
    // version that is present. Code that looked for the last usable test would wrongly pick the
    // earlier one.
    w.dir.write("TORV-tst.dat", testing::Bytes()
                                    .i32(2)
                                    .raw(testing::testRecord(0, 44000, 0x81, kVersion))
                                    .raw(testing::testRecord(0, 44001, 0x82, 999)));
    const std::string before = w.dir.read("TORV-tst.dat");
    ASSERT_EQ(w.patient().TestCount(), 2);
    // The record is marked invalid but stays in the list, so the patient still counts two tests.
    EXPECT_FALSE(w.patient().GetTest(1)->valid);
    w.doc->ResumeTest();
    EXPECT_TRUE(w.screens.calls.empty());
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Error opening wordlist file!");
    EXPECT_EQ(w.dir.read("TORV-tst.dat"), before);
}

// No test number (the tests file cannot be written): Begin says so, names the
// file, and changes nothing: no screen, no test, no new activity date.
TEST(Administration, BeginWithoutATestNumberSaysWhyAndChangesNothing) {
    World w;
    // A folder of the same name blocks the file even for a user whom permission bits do not stop.
    std::filesystem::create_directory(w.dir.file("TORV-tst.dat"));
    w.ui.defaultAnswer = Answer::Cancel;  // the file error question: given up
    const double activity = w.patient().lastActivity.value();
    // The clock moves three days on, so an activity date written by mistake would differ from the
    // old one.
    w.clock.value += 3;
    w.doc->BeginTest();
    EXPECT_EQ(w.screens.calls.size(), 0u);
    EXPECT_EQ(w.patient().TestCount(), 0);
    EXPECT_EQ(w.patient().lastActivity.value(), activity);
    // After the file error box (answered Cancel) comes the refusal.
    const auto said = std::find_if(w.ui.messages.begin(), w.ui.messages.end(),
                                   [](const auto& m) { return m.icon == Icon::Error; });
    // The test must stop here if no error box was shown, because the iterator is dereferenced
    // next.
    ASSERT_NE(said, w.ui.messages.end());
    EXPECT_EQ(said->text, "Could not get a new test number (" + w.dir.file("TORV-tst.dat") +
                              ": it is not a regular file). The test was not started.");
}

TEST(Administration, SectionThatCannotBeSavedDoesNotCountAndTheExaminerIsTold) {
    {
        World w;
        // A folder where the result file should be: it can never be written.
        std::filesystem::create_directory(w.dir.file("TORV-ir.dat"));
        w.ui.defaultAnswer = Answer::Cancel;  // the file error question
        w.doc->BeginTest();
        // The test does not reach the patient, although its number was drawn. The record in the
        // tests file stays blank, with mode 0 where a stored test in this fixture has 2.
        EXPECT_EQ(w.patient().TestCount(), 0);
        EXPECT_EQ(w.storedTest(0).patientId, 0);
        EXPECT_EQ(w.storedTest(0).mode, 0);
        EXPECT_EQ(w.screens.count("information"), 0);
        ASSERT_EQ(w.screens.count("message"), 1);
        EXPECT_EQ(w.screens.calls.back().text, kSectionNotSavedText);
        // The message is the last call and the unlock the one before it, so the examiner reads it
        // on an unlocked screen.
        EXPECT_EQ(w.screens.kinds()[w.screens.calls.size() - 2], "unlock");
    }
    {
        World w;
        w.doc->BeginTest();
        std::filesystem::create_directory(w.dir.file("TORV-pa.dat"));
        w.ui.defaultAnswer = Answer::Cancel;  // the file error question
        w.screens.calls.clear();
        w.doc->ResumeTest();
        // Delayed recognition is saved and brings the count to 2; then the third section cannot be
        // saved and the visit ends before free recall. The count in memory must agree with the one
        // on disk.
        EXPECT_EQ(w.storedTest(0).sectionsCompleted, 2);
        EXPECT_EQ(w.screens.count("fr"), 0);
        EXPECT_EQ(w.screens.count("message"), 1);
        EXPECT_EQ(w.patient().GetTest(0)->sectionsCompleted, 2);
    }
}

TEST(Administration, FastModeRunsEverySectionInOneVisitWithoutLockOrTimingBox) {
    World w;
    TestRecord test;
    test.testId = 3;
    test.versionId = kVersion;
    test.mode = 2;
    std::vector<int> stored;
    // The callback takes the place of the save to the tests file and runs after each section, so
    // stored shows the count rising one by one. The id is set by hand above, since no document
    // draws one here.
    EXPECT_TRUE(beginAdministration(test, w.context(), true, [&](const TestRecord& t) {
        stored.push_back(t.sectionsCompleted);
        return true;
    }));
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(test.sectionsCompleted, 5);
    EXPECT_EQ(w.screens.count("lock"), 0);
    EXPECT_EQ(w.screens.count("password"), 0);
    EXPECT_EQ(w.screens.count("information"), 0);
    EXPECT_EQ(w.screens.count("study"), 0);
    // One backdrop covers all five sections; it is not put up again for each.
    EXPECT_EQ(w.screens.backdropShown, 1);
}

TEST(Administration, RefusesMissingContentBeforeDrawingANumberAndBeginsThePictureEdition) {
    World w;
    TestRecord test;
    test.versionId = 99;  // not in the version list
    // The callback is empty because the refusal must come before there is anything to store.
    EXPECT_FALSE(beginAdministration(test, w.context(), false, {}));
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Error opening wordlist file!");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    EXPECT_TRUE(w.screens.calls.empty());

    test.sectionsCompleted = 1;
    // Resuming is refused with the same kind of message, and the count of finished sections stays
    // as it was.
    resumeAdministration(test, w.context(), false, {});
    EXPECT_EQ(w.ui.messages.size(), 2u);
    EXPECT_EQ(test.sectionsCompleted, 1);
    EXPECT_TRUE(w.screens.calls.empty());

    // A picture version in the list: Begin gives visual immediate recognition
    // and stores the test.
    testing::TempDir visual;
    for (const char* name : {"wls.dat", "pictures.txt", "verbal.txt", "VisualNames.mnf"}) {
        const auto content = readWholeFile(std::string(TORV_TEST_CONTENT_DIR "/") + name);
        ASSERT_TRUE(content);
        visual.write(name, std::string(content->begin(), content->end()));
    }
    visual.write("Password.dat", "x");
    visual.write("TORV-pat.dat", testing::patientFile(1, 3, 1, testing::patientRecord(0)));
    visual.write("TORV-pat.an", testing::Bytes().i32(1));
    // Only the folder differs in this copy. Messages and screens of the second document still
    // arrive in w, which is why they are cleared before BeginTest.
    Env env = w.env;
    env.dataFolder = visual.folder();
    VersionCatalog catalog(visual.folder(), nullptr);
    // Guards the choice of index 1 below: if the content set changed its order, the test would
    // otherwise run the verbal edition.
    ASSERT_TRUE(catalog.isPictureVersion(catalog.idOfIndex(1)));
    REDURAri doc(env, &catalog);
    doc.setCurrentPatient(0);
    SectionAdministrator administrator({env, &catalog, &w.screens, &w.lockdown, nullptr}, w.ui);
    doc.setAdministrator(&administrator);
    w.chosenIndex = 1;
    w.ui.messages.clear();
    w.screens.calls.clear();
    doc.BeginTest();
    EXPECT_TRUE(w.ui.messages.empty());
    // The picture edition uses the presentation screen twice where the verbal one uses study, and
    // stores its answers in TORV-vir.dat instead of TORV-ir.dat.
    EXPECT_EQ(w.screens.count("presentation"), 2);
    EXPECT_EQ(w.screens.count("study"), 0);
    ASSERT_EQ(doc.patients()[0].TestCount(), 1);
    EXPECT_EQ(doc.patients()[0].GetTest(0)->sectionsCompleted, 1);
    EXPECT_TRUE(fileExists(visual.file("TORV-tst.dat")));
    EXPECT_TRUE(fileExists(visual.file("TORV-vir.dat")));
    EXPECT_FALSE(fileExists(visual.file("TORV-ir.dat")));
}

TEST(Administration, ExaminerIsToldOncePerVisitWhenNoLockIsPossible) {
    World w;
    w.lockdown.canLock = false;
    w.doc->BeginTest();
    ASSERT_FALSE(w.screens.calls.empty());
    EXPECT_EQ(w.screens.calls[0].kind, "message");
    EXPECT_EQ(w.screens.calls[0].text, kLockUnavailableText);
    w.doc->ResumeTest();
    // The count is over both visits: one message from BeginTest and one from ResumeTest, although
    // the latter runs four sections. A missing lock is reported but does not stop the test.
    EXPECT_EQ(w.screens.count("message"), 2);
    EXPECT_EQ(w.storedTest(0).sectionsCompleted, 5);
}

TEST(Administration, ScoresOfThreeSectionsLeaveTheOthersEmpty) {
    World w;
    // Free recall is the fourth section, so the break leaves three finished: immediate and delayed
    // recognition and paired associates.
    w.screens.breakOffOn = "fr";
    w.doc->BeginTest();
    w.doc->ResumeTest();
    const TestRecord test = w.storedTest(0);
    ASSERT_EQ(test.sectionsCompleted, 3);
    const ScoreSlots s = scores(test, w.context());
    EXPECT_NEAR(s[kSlotIR], 100, 1e-9);
    EXPECT_NEAR(s[kSlotPA], 100, 1e-9);
    // Consistency compares the two recognition sections, so it has a value as soon as both are
    // done. Its size is not the point here.
    EXPECT_NE(s[kSlotCNS], -1);
    EXPECT_EQ(s[kSlotFR], -1);
    EXPECT_EQ(s[kSlotDRA], -1);
    EXPECT_EQ(s[kSlotDRV], -1);
    // An effort question not yet put gives 0, whereas the answer yes gives 1.
    EXPECT_EQ(EffortAnswer(test, w.context()), 0);
    // An invalid record or one without content shows only the language-file line.
    TestRecord invalid = test;
    invalid.valid = false;
    EXPECT_EQ(sectionTreeLines(invalid, w.context()),
              std::vector<std::string>{"Failed to read lanuage file."});
}

TEST(TimingText, HourWithoutLeadingZeroAndFixedAmPm) {
    struct Case {
        int hour, minute;
        const char* text;
    };
    // The cases sit where a 12-hour clock turns: ten minutes after 23:55 is 12:05 AM, hour 0 is
    // written as 12, and 11:50 AM moves on to 12:00 PM.
    for (const Case c : {Case{14, 55, "Time Now: 2:55 PM\nAdminister Delayed TORV at 3:05 PM"},
                         Case{23, 55, "Time Now: 11:55 PM\nAdminister Delayed TORV at 12:05 AM"},
                         Case{0, 0, "Time Now: 12:00 AM\nAdminister Delayed TORV at 12:10 AM"},
                         Case{11, 50, "Time Now: 11:50 AM\nAdminister Delayed TORV at 12:00 PM"},
                         Case{9, 5, "Time Now: 9:05 AM\nAdminister Delayed TORV at 9:15 AM"}}) {
        // A fraction such as 545 / 1440 for 9:05 has no exact binary form, so a time that was cut
        // off instead of rounded could come out a minute early.
        EXPECT_EQ(timingText(45000.0 + (c.hour * 60 + c.minute) / 1440.0), c.text);
    }
}

}  // namespace
}  // namespace torv
