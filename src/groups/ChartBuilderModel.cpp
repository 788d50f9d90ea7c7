/*
 * Keeps the chart builder's choices in step between the test list, the group set and the tree of
 * checks. Choosing a test, a type or the regression ends in refresh(), which takes the set of the
 * chosen test's version if that is still due, corrects type and regression to what test and set
 * allow, and copies the selection into the tree. checkChanged() goes the other way, from tree to
 * set. The print job draws through the same model, so paper shows the current choices.
 */
#include "groups/ChartBuilderModel.h"

#include "groups/GroupSet.h"
#include "platform/Ports.h"
#include "printing/PageFrame.h"

namespace torv {

ChartBuilderModel::ChartBuilderModel(SetLookup sets, Ui& ui, Settings& settings, std::string dataFolder)
    : sets_(std::move(sets)), ui_(ui), settings_(settings), dataFolder_(std::move(dataFolder)) {}

void ChartBuilderModel::open(std::vector<ChartTest> tests, std::int32_t preselectTestId) {
    tests_ = std::move(tests);
    chosen_ = tests_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < tests_.size(); ++i) {
        if (tests_[i].test.testId == preselectTestId) {
            chosen_ = static_cast<int>(i);
            break;
        }
    }
    // Forces refresh() to look the set up again, even when the same test stays chosen.
    taken_ = false;
    refresh();
}

void ChartBuilderModel::chooseTest(int index) {
    // An index outside the list, such as -1, changes nothing.
    if (index < 0 || index >= static_cast<int>(tests_.size())) return;
    chosen_ = index;
    taken_ = false;
    refresh();
}

void ChartBuilderModel::setType(ChartType type) {
    type_ = type;
    refresh();
}

void ChartBuilderModel::setRegression(bool on) {
    regression_ = on;
    refresh();
}

const ChartTest* ChartBuilderModel::chosenTest() const {
    return chosen_ >= 0 && chosen_ < static_cast<int>(tests_.size()) ? &tests_[chosen_] : nullptr;
}

bool ChartBuilderModel::testValid() const {
    const ChartTest* t = chosenTest();
    return t && t->test.valid;
}

bool ChartBuilderModel::zEnabled() const { return set_ && set_->GroupCount() > 0 && set_->HasReference(); }

bool ChartBuilderModel::regressionEnabled() const {
    const ChartTest* t = chosenTest();
    // testValid() comes first because it is false without a chosen test, which keeps a null `t`
    // from being dereferenced.
    return testValid() && type_ == ChartType::ZScore && t->scores[kSlotDR] != -1;
}

void ChartBuilderModel::takeSet() {
    const ChartTest* t = chosenTest();
    set_ = t ? sets_(t->test.versionId) : nullptr;
    if (set_) set_->SetMode(SelectionMode::Chart);
    tree_.clear();
    if (set_) FillTree(*set_, tree_);
    // Counted even when there is no set, because the tree was cleared and a widget has to drop its
    // old items.
    ++treeFills_;
    // Set even after a null lookup, so refresh() does not repeat it until a test is chosen or the
    // builder is opened again.
    taken_ = true;
}

void ChartBuilderModel::checksFromSelection() {
    if (!set_) return;
    std::vector<unsigned char> checks(static_cast<std::size_t>(set_->GroupCount()));
    for (int i = 0; i < set_->GroupCount(); ++i) checks[i] = set_->IsSelected(i) ? 1 : 0;
    tree_.setChecks(checks);
}

void ChartBuilderModel::refresh() {
    // The set comes first, since zEnabled() judges by it. A Z-score type that falls back to
    // Percent here stays Percent even when a later test could show Z again.
    if (!taken_) takeSet();
    if (!zEnabled() && type_ == ChartType::ZScore) type_ = ChartType::Percent;
    const ChartTest* t = chosenTest();
    // A DR score comes with IR and CNS, so a shown regression always has at
    // least two points.
    if (!t || t->scores[kSlotDR] == -1) regression_ = false;
    checksFromSelection();
}

void ChartBuilderModel::checkChanged() {
    if (!set_) return;
    // The limit is applied to the tree before its checks are read, so the set receives the checks
    // that remain.
    EnforceGroupLimit(tree_, ui_);
    std::vector<unsigned char> checks;
    tree_.getChecks(checks);
    // Groups past the end of the list count as unchecked.
    for (int i = 0; i < set_->GroupCount(); ++i)
        set_->SetSelected(i, i < static_cast<int>(checks.size()) && checks[i] != 0);
}

std::string ChartBuilderModel::standardSetName() const {
    return set_ ? set_->StandardSetName(SelectionMode::Chart) : std::string();
}

void ChartBuilderModel::selectStandardSet() {
    if (!set_) return;
    set_->SetMode(SelectionMode::Chart);
    // Too many groups clear the whole selection instead of keeping the first few.
    if (set_->LoadStandardSet(dataFolder_, standardSetName(), ui_) && set_->SelectedCount() > kMaxChartGroups) {
        // A damaged or hand-made file: six groups would run past the palette.
        for (int i = 0; i < set_->GroupCount(); ++i) set_->SetSelected(i, false);
        ui_.message(kGroupLimitText, "TORV", Icon::Error, Buttons::Ok);
    }
    // Runs after a failed load too, so the tree shows whatever the set now holds.
    checksFromSelection();
}

void ChartBuilderModel::saveStandardSet() {
    if (!set_) return;
    set_->SetMode(SelectionMode::Chart);
    set_->SaveStandardSet(dataFolder_, standardSetName(), ui_);
}

void ChartBuilderModel::clearAllSelections() {
    if (!set_) return;
    for (int i = 0; i < set_->GroupCount(); ++i) set_->SetSelected(i, false);
    refresh();
}

ChartRequest ChartBuilderModel::request(const Rect& rect, bool decorate) const {
    ChartRequest r;
    if (const ChartTest* t = chosenTest()) {
        r.scores = t->scores;
        r.visual = t->visual;
        r.texts = t->texts;
    }
    r.type = type_;
    // The set is lent, not copied, and may be null; the chart then has no group series.
    r.groups = set_;
    r.regression = regression_;
    r.rect = rect;
    r.decorate = decorate;
    return r;
}

ChartGeometry ChartBuilderModel::draw(Canvas& canvas, const ReportFonts& fonts, const Rect& rect, bool decorate) {
    last_ = drawChart(canvas, fonts, settings_, request(rect, decorate));
    if (decorate) neededHeight_ = last_.neededHeight;
    return last_;
}

bool ChartBuilderModel::prepareExport() {
    refresh();
    if (testValid()) return true;
    ui_.message(kCopyFailedText, "TORV", Icon::Error, Buttons::Ok);
    return false;
}

void ChartPrintJob::OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) {
    dialog_ = dialog;
    const ChartTest* t = model_.chosenTest();
    info.docName = t ? t->texts.fullName : std::string();
    info.minPage = 1;
    info.maxPage = 1;
}

void ChartPrintJob::OnPrint(Canvas& canvas, PrintInfo& info) {
    // Without prepared fonts, a set is made for this canvas's resolution.
    const ReportFonts fonts = fonts_ ? *fonts_ : ReportFonts::forSurface(canvas.dpiX(), canvas.dpiY());
    const Rect content = chartPageContent(info);
    canvas.markContent(content);
    // Drawing through the model also replaces its last geometry and needed height with the page's.
    model_.draw(canvas, fonts, content, true);
    drawFooter(canvas, fonts, content, info.currentPage, info.maxPage, FooterStyle::Chart);
}

}  // namespace torv
