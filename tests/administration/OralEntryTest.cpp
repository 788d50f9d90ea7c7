#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "administration/Administration.h"
#include "administration/FreeRecallSection.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"
#include "administration/SectionAdministrator.h"
#include "records/RecordFixtures.h"
#include "support/Worlds.h"

namespace torv {
namespace {

using testing::le32;

constexpr int kVerbal = 7;
constexpr int kNoList = 8;  // names a list file that is not there
constexpr int kVisual = 9;
constexpr double kEnteredDate = 44000.0;  // a day long before the clock's "now"

// One patient, ten pairs (so 20 recognition positions) and a document on them.
struct OralWorld : testing::DocumentWorld {
    OralWorld()
        : DocumentWorld([](const testing::TempDir& dir) {
              testing::writeVerbalVersion(dir, kVerbal, 10);
              dir.write("wls.dat",
                        std::to_string(kVerbal) + "\nEnglish\nVerbal.wl\nNames.mnf\nEnglish.grp\n" +
                            std::to_string(kNoList) + "\nSpare\nGone.wl\nNames.mnf\nEnglish.grp\n" +
                            std::to_string(kVisual) +
                            "\nEnglish Visual\nGone.vl\nNames.mnf\nEnglish.grp\n");
          }) {}
    // Whether the tests file holds a record in slot `testId`.
    bool testStored(int testId) const {
        return dir.read("TORV-tst.dat").size() >= 4 + TestRecord::kSize * (testId + 1u);
    }
};

// A recognition record: testId, extraValue 0, one byte per position from a
// '0'/'1' picture of the 20 positions.
std::string recognitionRecord(int testId, const std::string& pattern) {
    std::string bytes = le32(testId) + le32(0);
    for (char c : pattern) bytes.push_back(static_cast<char>(c - '0'));
    return bytes;
}

OralEntry entry(int k, int ir, int dr, int cns, int pa, int fr, int version = kVerbal) {
    OralEntry e;
    e.date = kEnteredDate;
    e.versionId = version;
    e.sections = k;
    e.irCorrect = ir;
    e.drCorrect = dr;
    e.cnsAgreements = cns;
    e.paCorrect = pa;
    e.frCorrect = fr;
    return e;
}

TEST(OralEntry, EachEnteredSectionIsWrittenFromItsCountAndTheTestStoredAsOral) {
    struct Case {
        OralEntry entry;
        std::string ir;  // expected IR positions
        std::string dr;  // expected DR positions (empty: no DR record)
        double consistency;
        double pa;  // -1: no PA record
        double fr;  // -1: no FR record
    };
    const std::vector<Case> cases = {
        {entry(1, 20, 0, 0, 0, 0), "00000000000000000000", "", -1, -1, -1},
        // No agreement at all: DR wrong exactly where IR was right.
        {entry(2, 10, 10, 0, 0, 0), "00000000001111111111", "11111111110000000000", 0, -1, -1},
        // One position of each kind of disagreement at the ends.
        {entry(3, 14, 12, 16, 7, 0), "00000000000000111111", "10000000000011111110", 80, 70, -1},
        {entry(4, 0, 20, 0, 10, 13), "11111111111111111111", "00000000000000000000", 0, 100, 65},
    };
    OralWorld w;
    const SectionContext context = w.context();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int testId = static_cast<int>(i);  // a fresh number for each entry
        ASSERT_TRUE(w.doc->RecordOralTest(c.entry)) << i;

        EXPECT_EQ(w.record("-ir.dat", testId, 28), recognitionRecord(testId, c.ir)) << i;
        EXPECT_DOUBLE_EQ(ImmediateRecognitionSection(context, testId, kVerbal).score(),
                         c.entry.irCorrect * 5.0)
            << i;
        DelayedRecognitionSection dr(context, testId, kVerbal);
        if (c.dr.empty()) {
            EXPECT_EQ(w.record("-dr.dat", testId, 28), "") << i;
        } else {
            EXPECT_EQ(w.record("-dr.dat", testId, 28), recognitionRecord(testId, c.dr)) << i;
            EXPECT_DOUBLE_EQ(dr.score(), c.entry.drCorrect * 5.0) << i;
        }
        EXPECT_NEAR(dr.consistency(), c.consistency, 1e-9) << i;
        EXPECT_NEAR(PairedAssociatesSection(context, testId, kVerbal).score(), c.pa, 1e-9) << i;
        EXPECT_NEAR(FreeRecallSection(context, testId, kVerbal).score(), c.fr, 1e-9) << i;

        ASSERT_TRUE(w.testStored(testId)) << i;
        const TestRecord stored = w.storedTest(testId);
        EXPECT_EQ(stored.mode, 1) << i;
        EXPECT_EQ(stored.sectionsCompleted, c.entry.sections) << i;
        EXPECT_EQ(stored.versionId, kVerbal) << i;
        EXPECT_EQ(stored.patientId, w.patient().patientId) << i;
        EXPECT_DOUBLE_EQ(stored.administered.value(), kEnteredDate) << i;
        ASSERT_EQ(w.patient().TestCount(), static_cast<int>(i + 1)) << i;
        EXPECT_EQ(w.patient().tests.back().testId, testId) << i;
        EXPECT_TRUE(w.patient().tests.back().valid) << i;
    }
    EXPECT_TRUE(w.screens.calls.empty());  // nothing was administered
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(OralEntry, ARefusedConsistencyStoresNoTestAndTheNextEntryTakesTheFollowingNumber) {
    OralWorld w;
    // IR 0 and DR 20 leave no room for two agreements.
    EXPECT_FALSE(w.doc->RecordOralTest(entry(3, 0, 20, 2, 5, 0)));
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Error! Invalid CNS score.");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    EXPECT_FALSE(w.testStored(0));
    EXPECT_TRUE(w.patient().tests.empty());
    EXPECT_EQ(w.record("-dr.dat", 0, 28), "");
    EXPECT_EQ(w.record("-ir.dat", 0, 28), "");  // stopped before IR
    // PA came first and is left behind; no test record will ever read it.
    EXPECT_FALSE(w.record("-pa.dat", 0, PairedAssociatesSection::kRecordSize).empty());

    EXPECT_TRUE(w.doc->RecordOralTest(entry(1, 5, 0, 0, 0, 0)));
    ASSERT_EQ(w.patient().tests.size(), 1u);
    EXPECT_EQ(w.patient().tests[0].testId, 1);
    EXPECT_TRUE(w.testStored(1));
}

TEST(OralEntry, ASectionThatCouldNotBeWrittenStoresNoTest) {
    OralWorld w;
    std::filesystem::create_directory(w.dir.file("TORV-fr.dat"));  // no file can be opened there
    w.ui.defaultAnswer = Answer::Cancel;  // the file error question
    EXPECT_FALSE(w.doc->RecordOralTest(entry(4, 12, 12, 20, 6, 9)));
    EXPECT_FALSE(w.ui.messages.empty());  // the file box, answered Cancel
    EXPECT_FALSE(w.testStored(0));
    EXPECT_TRUE(w.patient().tests.empty());
    // The sections below were not written either.
    EXPECT_EQ(w.record("-pa.dat", 0, PairedAssociatesSection::kRecordSize), "");
    EXPECT_EQ(w.record("-ir.dat", 0, 28), "");
}

TEST(OralEntry, VersionsWithoutContentDrawNoNumberAndStoreNothing) {
    struct Case {
        int version;
        OralResult result;
        std::string message;
    };
    const std::vector<Case> cases = {
        {kNoList, OralResult::NoContent, "Error opening wordlist file!"},
        {kVisual, OralResult::NoContent, "Error opening picturelist file!"},
    };
    for (const Case& c : cases) {
        OralWorld w;
        int draws = 0;
        int stores = 0;
        TestRecord test;
        const OralResult result = recordOralAdministration(
            test, entry(2, 10, 10, 20, 0, 0, c.version), w.context(), [&] { return ++draws, 0; },
            [&](const TestRecord&) { return ++stores, true; });
        EXPECT_EQ(result, c.result) << c.version;
        EXPECT_FALSE(test.valid) << c.version;
        EXPECT_EQ(draws, 0) << c.version;
        EXPECT_EQ(stores, 0) << c.version;
        ASSERT_EQ(w.ui.messages.size(), 1u) << c.version;
        EXPECT_NE(w.ui.messages[0].text.find(c.message), std::string::npos) << c.version;
        EXPECT_FALSE(fileExists(w.dir.file("TORV-ir.dat"))) << c.version;

        EXPECT_FALSE(w.doc->RecordOralTest(entry(1, 10, 0, 0, 0, 0, c.version)));
        EXPECT_TRUE(w.patient().tests.empty()) << c.version;
        EXPECT_FALSE(w.testStored(0)) << c.version;
    }
}

TEST(OralEntry, ATestRecordThatCouldNotBeStoredIsNotValid) {
    OralWorld w;
    TestRecord test;
    const OralResult result = recordOralAdministration(
        test, entry(1, 10, 0, 0, 0, 0), w.context(), [] { return 3; },
        [](const TestRecord&) { return false; });
    EXPECT_EQ(result, OralResult::NotWritten);
    EXPECT_FALSE(test.valid);
    EXPECT_EQ(test.testId, 3);
}

}  // namespace
}  // namespace torv
