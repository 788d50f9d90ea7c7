/*
 * Drives the two report dialog models without a window, against data files written to a temporary
 * folder. World builds the patient, the catalog and the group sets; a test then opens a model on a
 * patient and a test id, changes the choice by list index, and reads back what the dialog would
 * show. The group selections live in the sets that World owns, not in a model, so they outlast a
 * change of test. The per-question model instead works from how the chosen test was given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "administration/ContentTestSupport.h"
#include "administration/VerbalListFixture.h"
#include "groups/GroupSet.h"
#include "records/PatientRecord.h"
#include "reports/ReportDialogModels.h"
#include "support/FakePorts.h"

namespace torv {
namespace {

using testing::le32;

constexpr int kWithCutoffs = 7;
constexpr int kWithout = 9;

// Pads the name to 125 characters so that the numbers start at a fixed column: "G0" gets 123
// spaces. A name longer than 125 would make the unsigned subtraction wrap and the string
// constructor throw.
std::string groupLine(const std::string& name) {
    return "G-N" + name + std::string(125 - name.size(), ' ') +
           " 40 97.5 98.0 96.5 0.0 0.0 82.0 48.5 2.6 2.2 3.1 0.0 0.0 14.0 16.5\r\n";
}

// The last number of the first line is the cut-off flag; one line for each group follows, named
// G0, G1 and so on, then two closing lines.
std::string groupFile(int groups, int hasCutoffs) {
    std::string file = "5 85 85 85 0 0 50 30 " + std::to_string(hasCutoffs) + "\r\nC Cat\r\n";
    for (int i = 0; i < groups; ++i) file += groupLine("G" + std::to_string(i));
    return file + "a\r\nb\r\n";
}

// Two verbal versions on one list, one with cut-offs and three groups, one
// without and two; a patient with a test of each and an invalid one.
struct World {
    // The members are built before this body runs, so the catalog is created on a folder that is
    // still empty. The files must be written here, before a test opens a model.
    World() {
        testing::writeVerbalVersion(dir, kWithCutoffs, 4);
        dir.write(
            "wls.dat",
            testing::versionLines(kWithCutoffs, "English", "Verbal.wl", "Names.mnf", "s.grp") +
                testing::versionLines(kWithout, "Other", "Verbal.wl", "Names.mnf", "n.grp"));
        dir.write("s.grp", groupFile(3, 1));
        dir.write("n.grp", groupFile(2, 0));
        context.env.dataFolder = dir.folder();
        context.env.ui = &ui;
        context.catalog = &catalog;
        // The order matters: the tests choose by index, so 0 is test 11, 1 is test 12 and 2 is
        // test 13. Tests 11 and 13 share a version and therefore a group set.
        patient.tests = {test(11, kWithCutoffs, 2, true), test(12, kWithout, 1, true),
                         test(13, kWithCutoffs, 2, false)};
    }
    static TestRecord test(int id, int version, int mode, bool valid) {
        TestRecord t;
        t.testId = id;
        t.versionId = version;
        t.sectionsCompleted = 1;
        t.mode = mode;
        t.valid = valid;
        // The id moves the date, so each test has its own day, at noon: test 11 gets 45011.5.
        t.administered = OleDateTime(45000.5 + id);
        return t;
    }

    // Declared first because the catalog takes its folder and the sets take the catalog; members
    // are built in this order and destroyed in reverse.
    testing::TempDir dir;
    testing::ScriptedUi ui;
    testing::EnglishLocale locale;
    VersionCatalog catalog{dir.folder(), nullptr};
    GroupSets sets{catalog};
    SectionContext context;
    PatientRecord patient;
};

// Gives 1 or 0 for each group in order, so a failed comparison shows the whole selection at once.
// The caller passes the number of groups.
std::vector<int> checked(const GroupTree& tree, int groups) {
    std::vector<int> out;
    for (int i = 0; i < groups; ++i) out.push_back(tree.isChecked(i) ? 1 : 0);
    return out;
}

TEST(ReportBuilderModel, PreselectsTheMainWindowsTestAndTakesTheSetOfEachChosenTest) {
    World w;
    ReportBuilderModel model(w.sets);
    EXPECT_EQ(model.ReopenCommand(), Command::ComparativeReport);
    model.open(w.patient, 12, w.locale);
    ASSERT_EQ(model.labels().size(), 3u);
    // Finding the prefix at position 0 means the label starts with it; the date after it is left
    // unchecked.
    EXPECT_EQ(model.labels()[0].rfind("TORV Administered ", 0), 0u);
    EXPECT_EQ(model.testIndex(), 1);
    ASSERT_NE(model.set(), nullptr);
    EXPECT_EQ(model.set()->Mode(), SelectionMode::Report);
    EXPECT_FALSE(model.set()->HasCutoffs());
    EXPECT_EQ(checked(model.tree(), 2),
              (std::vector<int>{1, 1}));  // every group selected as loaded

    // A test id that no test has: the first test.
    model.open(w.patient, 99, w.locale);
    EXPECT_EQ(model.testIndex(), 0);
    EXPECT_TRUE(model.printEnabled());
    GroupSet* first = model.set();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasCutoffs());

    // Checks go into the selection without a limit, and the set keeps them for the run.
    model.selectNone();
    EXPECT_EQ(first->SelectedCount(), 0);
    EXPECT_EQ(checked(model.tree(), 3), (std::vector<int>{0, 0, 0}));
    // The toggle changes the tree; checksChanged then carries the checks into the set, which is
    // why both calls come before the set is examined.
    model.tree().toggle(2);
    model.checksChanged();
    EXPECT_TRUE(first->IsSelected(2));
    EXPECT_EQ(first->SelectedCount(), 1);
    model.choose(1);
    EXPECT_EQ(checked(model.tree(), 2), (std::vector<int>{1, 1}));
    model.choose(2);  // the same version again, its selection as left
    // Compares addresses: both tests of this version must get the very same set, or the check on
    // group 2 would be lost.
    EXPECT_EQ(model.set(), first);
    EXPECT_EQ(checked(model.tree(), 3), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(model.printEnabled());  // not valid
    model.selectAll();
    EXPECT_EQ(first->SelectedCount(), 3);

    // A second model on the same sets. The version's set was last left with all three groups
    // selected, so they appear checked here.
    ReportBuilderModel reopened(w.sets);
    reopened.open(w.patient, 13, w.locale);
    EXPECT_EQ(checked(reopened.tree(), 3), (std::vector<int>{1, 1, 1}));
}

TEST(ReportBuilderModel, StandardSetsAreSavedAndLoadedUnderTheNameOfTheTestsKind) {
    World w;
    ReportBuilderModel model(w.sets);
    model.open(w.patient, 11, w.locale);
    model.selectNone();
    model.tree().toggle(1);
    model.checksChanged();
    EXPECT_TRUE(model.saveStandardSet(w.dir.folder(), w.ui));
    // One digit for each group in order, 1 for selected: only group 1 was toggled on, giving
    // "010".
    EXPECT_EQ(w.dir.read("TORV-rs.cfg"), "010");
    // Moves the selection away from what was saved, so that the load below has something to
    // restore.
    model.selectAll();
    EXPECT_TRUE(model.selectStandardSet(w.dir.folder(), w.ui));
    EXPECT_EQ(checked(model.tree(), 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(model.set()->SelectedCount(), 1);

    // A version without cut-offs uses its own file; one that cannot be read is refused.
    model.choose(1);
    // A folder in the file's place makes reading fail even for root, which missing permissions
    // would not.
    std::filesystem::create_directory(w.dir.folder() + "TORV-rn.cfg");
    EXPECT_FALSE(model.selectStandardSet(w.dir.folder(), w.ui));
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Operation failed.");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    // A refused load leaves the selection as it was.
    EXPECT_EQ(checked(model.tree(), 2), (std::vector<int>{1, 1}));
}

TEST(PerQuestionReportModel, EnablingAndNoticeFollowHowTheTestWasGiven) {
    World w;
    // Test 14: mode not recorded and an IR record without changes: -1.
    w.patient.tests.push_back(World::test(14, kWithCutoffs, 0, true));
    // Fourteen empty records of 28 bytes put the next one at offset 392, the place for test id 14.
    // That record is 28 bytes as well: 4 + 4 + 20.
    std::string ir(14 * 28, '\0');
    ir += le32(14) + le32(0) + std::string(20, '\0');
    w.dir.write("TORV-ir.dat", ir);
    struct Case {
        std::int32_t testId;
        int computerAdministered;
        bool enabled;
        std::string notice;
    };
    // Mode 2 gives 1 and mode 1 gives 0; mode 0 leaves it to the IR record, here -1. That
    // uncertain case only warns and can still be printed, while test 13 is disabled for being
    // invalid, without a notice.
    const Case cases[] = {
        {11, 1, true, ""},
        {12, 0, false,
         "The selected test was manually entered or imported. The per-question responses are "
         "unknown."},
        {14, -1, true,
         "Warning: The selected test most likely had its results manually entered in a previous "
         "version of this "
         "program. If so, the answers stated on the per-question report will not be valid."},
        {13, 1, false, ""},  // not valid
    };
    PerQuestionReportModel model(w.context);
    EXPECT_EQ(model.ReopenCommand(), Command::PerQuestionReport);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testId);
        model.open(w.patient, c.testId, w.locale);
        ASSERT_NE(model.chosenTest(), nullptr);
        EXPECT_EQ(model.chosenTest()->testId, c.testId);
        EXPECT_EQ(model.computerAdministered(), c.computerAdministered);
        EXPECT_EQ(model.printEnabled(), c.enabled);
        EXPECT_EQ(model.notice(), c.notice);
    }
    model.choose(1);
    EXPECT_FALSE(model.printEnabled());
    model.choose(0);
    EXPECT_TRUE(model.printEnabled());
    // The model still holds a choice from the previous patient; opening one without tests must
    // clear it.
    PatientRecord nobody;
    model.open(nobody, 11, w.locale);
    EXPECT_EQ(model.chosenTest(), nullptr);
    EXPECT_FALSE(model.printEnabled());
    EXPECT_EQ(model.notice(), "");
}

}  // namespace
}  // namespace torv
