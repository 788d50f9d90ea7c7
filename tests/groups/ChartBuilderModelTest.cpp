// The chart builder's rules without a dialog: which controls it enables,
// what it falls back to, the selection it keeps per version, the group limit,
// the standard sets and the chart page it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "groups/ChartBuilderModel.h"
#include "groups/ChartFixtures.h"
#include "groups/GroupSet.h"
#include "printing/PageFrame.h"
#include "printing/RecordingCanvas.h"
#include "support/FixedMetrics.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::ChartSettings;
using testing::GroupSpec;
using testing::ScriptedUi;
using testing::TempDir;

// Builds small group sets and scored tests, feeds them to one ChartBuilderModel and checks what
// the model then reports. A test first fills the fixture's map of group sets by version and then
// opens the model, since the model gets its sets through a callback into that map. Ticks go in
// through the model's tree, and checkChanged carries them into the GroupSet, where the tests read
// them back. Messages land in the scripted UI, which is how refusals are counted, and standard
// sets go to a temporary directory.
GroupSpec group(const std::string& name, bool reference = false) {
    GroupSpec g;
    g.name = name;
    g.means = {90, 85, 80, 0, 0, 70, 40};
    g.reference = reference;
    return g;
}

// Sections add up: 1 gives IR alone, 2 adds DR and CNS together, 3 adds PA and 4 adds FR. The 5
// used for a whole test fills the same slots as 4. Slots not reached keep the ScoreSlots default.
ScoreSlots scoresUpTo(int sections) {
    ScoreSlots s;
    if (sections >= 1) s[kSlotIR] = 90;
    if (sections >= 2) s[kSlotDR] = 85, s[kSlotCNS] = 80;
    if (sections >= 3) s[kSlotPA] = 70;
    if (sections >= 4) s[kSlotFR] = 40;
    return s;
}

ChartTest chartTest(std::int32_t testId, std::int32_t version, int sections, bool valid = true) {
    ChartTest t;
    t.test.testId = testId;
    t.test.versionId = version;
    t.test.valid = valid;
    t.scores = scoresUpTo(sections);
    t.texts = ChartTexts{"Doe, Jane", "Demo", "Aug 8, 2024"};
    t.label = "TORV Administered " + std::to_string(testId);
    return t;
}

class ChartBuilderModelTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUi ui;
    ChartSettings settings;
    std::map<std::int32_t, GroupSet> sets;
    // Declared last because it is built from the members above. The lookup runs when the model
    // calls it, so tests can add sets after construction. Null stands for a version with no group
    // file, and pointers to map elements stay valid while other versions are added.
    ChartBuilderModel model{[this](std::int32_t v) -> GroupSet* {
                                const auto it = sets.find(v);
                                return it == sets.end() ? nullptr : &it->second;
                            },
                            ui, settings, dir.path()};

    // Gives one digit per group in set order, so 001 means that only the third is selected. The
    // set is put into Chart mode before reading, and at() throws for a version the test did not
    // add.
    std::string selection(std::int32_t version) {
        std::string s;
        GroupSet& set = sets.at(version);
        set.SetMode(SelectionMode::Chart);
        for (int i = 0; i < set.GroupCount(); ++i) s += set.IsSelected(i) ? '1' : '0';
        return s;
    }
};

TEST_F(ChartBuilderModelTest, ZChartNeedsGroupsAndAReference) {
    struct Case {
        const char* name;
        std::vector<GroupSpec> groups;
        // False leaves the map empty, so the lookup returns null; true with an empty list gives a
        // set that exists but has no groups.
        bool hasSet;
        bool z;
    };
    const std::vector<Case> cases{
        {"no group file", {}, false, false},
        {"no groups", {}, true, false},
        {"no reference", {group("A"), group("B")}, true, false},
        {"groups and a reference", {group("A"), group("R", true)}, true, true},
    };
    for (const Case& c : cases) {
        sets.clear();
        if (c.hasSet) sets.emplace(1, testing::groupSet(c.groups));
        model.open({chartTest(5, 1, 5)}, 5);
        // Z is requested in every case; where it is not available the model must answer Percent
        // rather than keep the request.
        model.setType(ChartType::ZScore);
        EXPECT_EQ(model.zEnabled(), c.z) << c.name;
        EXPECT_EQ(model.type(), c.z ? ChartType::ZScore : ChartType::Percent) << c.name;
        model.setType(ChartType::Percent);  // the next case starts from the initial type
    }
}

TEST_F(ChartBuilderModelTest, RegressionNeedsAValidZChartWithADrScore) {
    sets.emplace(1, testing::groupSet({group("A"), group("R", true)}));
    struct Case {
        const char* name;
        int sections;
        bool valid;
        ChartType type;
        bool enabled;
        // Whether the request survives in regression(), apart from the control being enabled: bars
        // or a test that is not valid disable the control yet keep the setting, while a missing DR
        // score drops it.
        bool kept;
    };
    const std::vector<Case> cases{
        {"whole test, Z", 5, true, ChartType::ZScore, true, true},
        {"whole test, bars", 5, true, ChartType::Bar, false, true},
        {"IR only", 1, true, ChartType::ZScore, false, false},
        {"not valid", 5, false, ChartType::ZScore, false, true},
    };
    for (const Case& c : cases) {
        model.open({chartTest(5, 1, c.sections, c.valid)}, 5);
        model.setType(c.type);
        // Requested anew on each pass, because the cases share one model and the IR-only case
        // clears the setting.
        model.setRegression(true);
        EXPECT_EQ(model.regressionEnabled(), c.enabled) << c.name;
        EXPECT_EQ(model.regression(), c.kept) << c.name;
        // The rule that keeps the regression from one point: a DR score
        // comes with IR and CNS.
        if (model.regression()) {
            int points = 0;
            // Each comparison adds 0 or 1, with -1 marking a slot without a score.
            for (int slot : chartSlots(false)) points += model.chosenTest()->scores[slot] != -1;
            EXPECT_GE(points, 3) << c.name;
        }
    }
}

TEST_F(ChartBuilderModelTest, TestThatIsNotValidHasNoExports) {
    sets.emplace(1, testing::groupSet({group("A")}));
    model.open({chartTest(5, 1, 5, false), chartTest(6, 1, 5)}, 5);
    EXPECT_EQ(model.chosen(), 0);
    EXPECT_FALSE(model.exportsEnabled());
    EXPECT_FALSE(model.prepareExport());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Copy failed");
    EXPECT_EQ(ui.messages[0].icon, Icon::Error);

    // chooseTest takes a position in the opened list, not a test id, so 1 is test 6. The message
    // count staying at 1 shows that an allowed export reports nothing.
    model.chooseTest(1);
    EXPECT_TRUE(model.exportsEnabled());
    EXPECT_TRUE(model.prepareExport());
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(ChartBuilderModelTest, EachVersionKeepsItsOwnSelection) {
    sets.emplace(1, testing::groupSet({group("One A"), group("One B")}));
    sets.emplace(2, testing::groupSet({group("Two A"), group("Two B"), group("Two C")}));
    model.open({chartTest(5, 1, 5), chartTest(6, 2, 5)}, 6);  // preselects by the tree's test id
    EXPECT_EQ(model.chosen(), 1);
    ASSERT_EQ(model.tree().roots().size(), 1u);
    EXPECT_EQ(model.tree().roots()[0].children.size(), 3u);
    // Index 2 is the third group, and checkChanged moves its tick into version 2's set, hence 001.
    model.tree().toggle(2);
    model.checkChanged();
    EXPECT_EQ(selection(2), "001");

    model.chooseTest(0);
    ASSERT_EQ(model.tree().roots()[0].children.size(), 2u);
    EXPECT_EQ(model.tree().roots()[0].children[0].text, "One A");
    // Version 1 starts without ticks although one was just set in version 2, because the tree now
    // shows the chosen version's own set.
    EXPECT_EQ(model.tree().countChecked(), 0);
    model.tree().toggle(0);
    model.checkChanged();

    // Going back must bring the third tick back from version 2's set, while version 1 keeps its 10
    // although the tree no longer shows it.
    model.chooseTest(1);
    EXPECT_TRUE(model.tree().isChecked(2));
    EXPECT_EQ(model.tree().countChecked(), 1);
    EXPECT_EQ(selection(1), "10");
    EXPECT_EQ(selection(2), "001");
}

TEST_F(ChartBuilderModelTest, SixthCheckIsTakenBack) {
    std::vector<GroupSpec> groups;
    for (int i = 0; i < 7; ++i) groups.push_back(group("G" + std::to_string(i)));
    sets.emplace(1, testing::groupSet(groups));
    model.open({chartTest(5, 1, 5)}, 5);
    // Five ticks, each followed by checkChanged, reach the limit exactly and must raise no
    // message.
    for (int i = 0; i < 5; ++i) {
        model.tree().toggle(i);
        model.checkChanged();
    }
    EXPECT_TRUE(ui.messages.empty());
    // The sixth tick goes to the last group and leaves index 5 alone, so 1111100 shows that only
    // the refused tick was undone.
    model.tree().toggle(6);
    model.checkChanged();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "You can only compare against a maximum of 5 groups.");
    EXPECT_FALSE(model.tree().isChecked(6));
    EXPECT_EQ(selection(1), "1111100");
}

TEST_F(ChartBuilderModelTest, StandardSetsOfTheChartKind) {
    std::vector<GroupSpec> groups;
    for (int i = 0; i < 7; ++i) groups.push_back(group("G" + std::to_string(i)));
    // The two files differ only in the trailing cut-off flag, 1 or 0; the cut-off values are zero
    // in both. So the flag alone decides between the two file names checked below.
    sets.emplace(1, GroupSet::parse(testing::groupFile(groups, {}, 1)));
    sets.emplace(2, GroupSet::parse(testing::groupFile(groups, {}, 0)));
    model.open({chartTest(5, 1, 5), chartTest(6, 2, 5)}, 5);
    EXPECT_EQ(model.standardSetName(), "TORV-cs.cfg");

    // A hand-made file selecting all seven selects none and says why.
    std::ofstream(dir.path() + "/TORV-cs.cfg", std::ios::binary) << "1111111";
    // The unnamed stream closed at the end of its statement, so the file is complete before the
    // model reads it. The set is refused as a whole, not cut down to its first five groups.
    model.selectStandardSet();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "You can only compare against a maximum of 5 groups.");
    EXPECT_EQ(selection(1), "0000000");
    EXPECT_EQ(model.tree().countChecked(), 0);

    model.chooseTest(1);
    EXPECT_EQ(model.standardSetName(), "TORV-cn.cfg");
    model.tree().toggle(1);
    model.tree().toggle(4);
    model.checkChanged();
    model.saveStandardSet();
    // Clearing between saving and loading shows that the ticks come back from the file and not
    // from the tree.
    model.clearAllSelections();
    EXPECT_EQ(model.tree().countChecked(), 0);
    model.selectStandardSet();
    EXPECT_EQ(selection(2), "0100100");
    EXPECT_TRUE(model.tree().isChecked(4));
    // Binary mode shows the exact bytes: seven digits, one per group, with no line end.
    std::ifstream in(dir.path() + "/TORV-cn.cfg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "0100100");
}

TEST_F(ChartBuilderModelTest, ReopeningKeepsTypeRegressionAndGroups) {
    sets.emplace(1, testing::groupSet({group("A"), group("R", true)}));
    model.open({chartTest(5, 1, 5)}, 5);
    model.setType(ChartType::ZScore);
    model.setRegression(true);
    model.tree().toggle(1);
    model.checkChanged();
    EXPECT_EQ(model.ReopenCommand(), Command::BuildChart);

    // The same model is opened again with nothing set anew, so what it reports must have survived
    // the first round. Version 1 still has its reference group, so Z remains possible.
    model.open({chartTest(5, 1, 5)}, 5);
    EXPECT_EQ(model.type(), ChartType::ZScore);
    EXPECT_TRUE(model.regression());
    EXPECT_TRUE(model.tree().isChecked(1));
}

TEST_F(ChartBuilderModelTest, ChartPageIsOnePageWithTheChartFooter) {
    sets.emplace(1, testing::groupSet({group("A")}));
    model.open({chartTest(5, 1, 5)}, 5);
    model.tree().toggle(0);
    model.checkChanged();
    ChartPrintJob job(model);
    PrintInfo info = testing::letterInfo(300, 300);
    // Preparing comes before the run: it takes the document name from the chosen test's texts and
    // sets the page range to a single page.
    job.OnPreparePrinting(info, &model);
    EXPECT_EQ(info.docName, "Doe, Jane");
    EXPECT_EQ(info.minPage, 1);
    EXPECT_EQ(info.maxPage, 1);
    EXPECT_EQ(job.dialog(), &model);

    testing::FixedMetrics metrics;
    RecordingCanvas canvas(info.device, info.drawRect, metrics);
    runPrintJob(job, canvas, info, 1, 1, nullptr);
    ASSERT_EQ(canvas.pages().size(), 1u);
    const Rect content = chartPageContent(info);
    EXPECT_EQ(canvas.pages()[0].content, content);
    EXPECT_EQ(canvas.texts("Page 1 of 1").size(), 1u);
    EXPECT_EQ(canvas.texts("A").size(), 1u);
    const auto title = canvas.texts("Corvel's Ormivane");
    ASSERT_EQ(title.size(), 1u);
    // The title's box starts exactly at the top of the content area, so the chart is placed by the
    // page frame and not by the paper's edge.
    EXPECT_EQ(title[0]->box.rect.top, content.top);
    EXPECT_GT(model.neededHeight(), 0);
}

}  // namespace
}  // namespace torv
