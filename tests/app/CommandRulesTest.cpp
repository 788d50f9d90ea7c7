// Enabling rules of the main window's commands, from the document state.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandRules.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

struct Case {
    const char* name;
    DocumentState state;
};

// The values stand for hasCurrentPatient, currentTestCount, lastTestResumable and patientRecords,
// in that order. The columns of kRules depend on the order of these rows, so a new state goes at
// the end, with one more value added to every rule.
const Case kStates[] = {
    {"empty database", {false, 0, false, 0}},
    {"only deleted patients", {false, 0, false, 2}},
    {"patient without tests", {true, 0, false, 1}},
    {"last test resumable", {true, 2, true, 1}},
    {"last test complete", {true, 2, false, 3}},
};

// Expected result per state, in the order of kStates.
struct Rule {
    Command command;
    // Needs one value for each row of kStates. The test indexes it without a length check, so a
    // shorter list would be read past its end.
    std::vector<bool> enabled;
};

// Commands on a patient need a current one, the reports and the chart also need at least one test,
// and Resume needs the last test to be resumable. ExportAll asks only for a patient record,
// deleted ones included, so it is on in the second state although no patient is current.
const Rule kRules[] = {
    {Command::NewPatient, {true, true, true, true, true}},
    {Command::ModifyPatient, {false, false, true, true, true}},
    {Command::DeletePatient, {false, false, true, true, true}},
    {Command::QwlScores, {false, false, true, true, true}},
    {Command::Begin, {false, false, true, true, true}},
    {Command::OralResults, {false, false, true, true, true}},
    {Command::Resume, {false, false, false, true, false}},
    {Command::PhysicianReport, {false, false, false, true, true}},
    {Command::PerQuestionReport, {false, false, false, true, true}},
    {Command::ComparativeReport, {false, false, false, true, true}},
    {Command::BuildChart, {false, false, false, true, true}},
    {Command::ExportAll, {false, true, true, true, true}},
    {Command::ImportBackup, {true, true, true, true, true}},
    {Command::PrintSetup, {true, true, true, true, true}},
    {Command::Exit, {true, true, true, true, true}},
    {Command::ViewToolbar, {true, true, true, true, true}},
    {Command::ViewStatusBar, {true, true, true, true, true}},
    {Command::SortByLastName, {true, true, true, true, true}},
    {Command::SortByFirstTest, {true, true, true, true, true}},
    {Command::SortByLatestTest, {true, true, true, true, true}},
    {Command::ChangePassword, {true, true, true, true, true}},
    {Command::DummyNames, {true, true, true, true, true}},
    {Command::Preferences, {true, true, true, true, true}},
    {Command::About, {true, true, true, true, true}},
};

TEST(CommandRules, EachCommandFollowsItsEnablingCondition) {
    for (const Rule& rule : kRules)
        for (std::size_t i = 0; i < std::size(kStates); ++i)
            EXPECT_EQ(isEnabled(rule.command, kStates[i].state), rule.enabled[i])
                << "command " << static_cast<int>(rule.command) << " in state " << kStates[i].name;
}

// A data folder with patients 0 (tests: incomplete, then complete), 1 (one
// incomplete test) and 2 (deleted); the document's state follows the current patient.
class DocumentStateTest : public ::testing::Test {
protected:
    // The document is given the addresses of ui, clock and locale. As fixture members they outlive
    // the document, which is a local of the test body.
    testing::TempDir dir;
    testing::ScriptedUi ui;
    testing::FixedClock clock;
    testing::EnglishLocale locale;

    void SetUp() override {
        // Three 32-bit header values come first, then the fixed-size patient records, so record i
        // starts at 12 + i * kSize.
        std::vector<unsigned char> pat(12 + 3 * PatientRecord::kSize);
        putI32(pat.data(), 3);
        putI32(pat.data() + 4, 3);
        putI32(pat.data() + 8, 3);
        for (int i = 0; i < 3; ++i) {
            PatientRecord p;
            p.patientId = i;
            p.lastName = "Last" + std::to_string(i);
            p.firstName = "First";
            p.deleted = i == 2;
            p.encode(pat.data() + 12 + i * PatientRecord::kSize);
        }
        ASSERT_TRUE(writeFileAtomic(dir.folder() + "TORV-pat.dat", pat));
        ASSERT_TRUE(writeFileAtomic(dir.folder() + "TORV-pat.an", {3, 0, 0, 0}));
        // The row number becomes the test id. Patient 0 owns ids 0 and 2, with patient 1's test
        // between them, so the document has to pick tests by patient and not by neighbouring
        // position. Sections 2 and 3 are incomplete counts, 5 is a complete one.
        const struct { int patient, sections; } tests[] = {{0, 2}, {1, 3}, {0, 5}};
        std::vector<unsigned char> tst(4 + std::size(tests) * TestRecord::kSize);
        putI32(tst.data(), static_cast<std::int32_t>(std::size(tests)));
        for (std::size_t i = 0; i < std::size(tests); ++i) {
            TestRecord t;
            t.patientId = tests[i].patient;
            t.testId = static_cast<std::int32_t>(i);
            // Dates lie one day apart in id order, so the complete test of patient 0 is also the
            // later one.
            t.administered = OleDateTime(45000.0 + i);
            t.sectionsCompleted = tests[i].sections;
            t.mode = 2;
            t.versionId = 1;
            t.encode(tst.data() + 4 + i * TestRecord::kSize);
        }
        ASSERT_TRUE(writeFileAtomic(dir.folder() + "TORV-tst.dat", tst));
    }
};

TEST_F(DocumentStateTest, FollowsTheCurrentPatient) {
    REDURAri document(Env{dir.folder(), &ui, nullptr, &clock, &locale});
    ASSERT_FALSE(document.fatal());

    // No patient is current right after opening, although the records are already loaded.
    DocumentState none = documentState(document);
    EXPECT_FALSE(none.hasCurrentPatient);
    EXPECT_EQ(none.patientRecords, 3u);  // the deleted record counts

    document.setCurrentPatient(0);
    DocumentState first = documentState(document);
    EXPECT_TRUE(first.hasCurrentPatient);
    EXPECT_EQ(first.currentTestCount, 2);
    // Only the last test decides: an earlier incomplete one does not.
    EXPECT_FALSE(first.lastTestResumable);
    // Test 0 stopped after 2 sections, but test 2 comes last and has all 5. Resume is therefore
    // off, while the report, which only needs a test to exist, is on.
    EXPECT_FALSE(isEnabled(Command::Resume, first));
    EXPECT_TRUE(isEnabled(Command::PhysicianReport, first));

    // The only test of patient 1 has 3 sections done, which leaves it resumable.
    document.setCurrentPatient(1);
    DocumentState second = documentState(document);
    EXPECT_EQ(second.currentTestCount, 1);
    EXPECT_TRUE(isEnabled(Command::Resume, second));
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace torv
