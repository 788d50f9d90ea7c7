// The chart builder's state and rules, kept by the view for the run: the
// chosen test, the chart type, the regression box, the group set taken for
// the test's version and its tree, and the height the last decorated drawing
// needed. The dialog shows this model and forwards its controls to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "administration/ScoreSlots.h"
#include "groups/ChartPainter.h"
#include "groups/GroupTree.h"
#include "printing/PrintJob.h"
#include "records/TestRecord.h"

namespace torv {

class GroupSet;
class Settings;
class Ui;

// One entry of the test list with what the chart needs of it.
struct ChartTest {
    TestRecord test;
    ScoreSlots scores;
    bool visual = false;
    ChartTexts texts;
    std::string label;  // "TORV Administered %s"
};

class ChartBuilderModel final : public BuilderDialog {
public:
    using SetLookup = std::function<GroupSet*(std::int32_t versionId)>;
    ChartBuilderModel(SetLookup sets, Ui& ui, Settings& settings, std::string dataFolder);

    // Fills the list, chooses the test with `preselectTestId` (the first when
    // none has it), takes its set again and refreshes. Type, regression and
    // the selections survive from an earlier opening.
    void open(std::vector<ChartTest> tests, std::int32_t preselectTestId);
    void chooseTest(int index);
    void setType(ChartType type);
    void setRegression(bool on);
    // After a check in the tree changed: the five-group limit, then the
    // checks become the chart selection.
    void checkChanged();
    void selectStandardSet();
    void saveStandardSet();
    void clearAllSelections();
    // The rules of the controls; the dialog redraws its preview after it.
    void refresh();

    const std::vector<ChartTest>& tests() const { return tests_; }
    int chosen() const { return chosen_; }
    const ChartTest* chosenTest() const;
    bool testValid() const;
    ChartType type() const { return type_; }
    bool regression() const { return regression_; }
    GroupSet* groupSet() const { return set_; }
    GroupTree& tree() { return tree_; }
    const GroupTree& tree() const { return tree_; }
    // Counts the fillings of the tree, so a widget knows when to make its items anew.
    int treeFills() const { return treeFills_; }

    bool zEnabled() const;
    bool regressionEnabled() const;
    bool exportsEnabled() const { return testValid(); }
    // The standard set's file name for the chosen test's set ("TORV-cs.cfg").
    std::string standardSetName() const;

    // The drawing of the chosen test into `rect`.
    ChartRequest request(const Rect& rect, bool decorate) const;
    // Draws the chosen chart; a decorated drawing's needed height is kept.
    ChartGeometry draw(Canvas& canvas, const ReportFonts& fonts, const Rect& rect, bool decorate);
    int neededHeight() const { return neededHeight_; }
    const ChartGeometry& lastGeometry() const { return last_; }

    // Before Copy and Save As: refreshes, and for a test that is not valid
    // says "Copy failed" and returns false.
    bool prepareExport();

    Command ReopenCommand() const override { return Command::BuildChart; }

private:
    void takeSet();
    void checksFromSelection();

    SetLookup sets_;
    Ui& ui_;
    Settings& settings_;
    std::string dataFolder_;
    std::vector<ChartTest> tests_;
    int chosen_ = -1;
    ChartType type_ = ChartType::Percent;
    bool regression_ = false;
    GroupSet* set_ = nullptr;
    bool taken_ = false;
    GroupTree tree_;
    int treeFills_ = 0;
    int neededHeight_ = 0;
    ChartGeometry last_;
};

inline constexpr char kCopyFailedText[] = "Copy failed";
inline constexpr char kCopiedText[] = "Chart successfully copied to clipboard.";
inline constexpr char kChartNotSavedFormat[] = "The chart could not be saved to %s.";

// The chart page: the chosen chart decorated into the chart page margins,
// then the footer "Page 1 of 1".
class ChartPrintJob final : public PrintJob {
public:
    explicit ChartPrintJob(ChartBuilderModel& model) : model_(model) {}
    void OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) override;
    void OnPrint(Canvas& canvas, PrintInfo& info) override;

private:
    ChartBuilderModel& model_;
};

}  // namespace torv
