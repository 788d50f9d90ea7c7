/*
 * Shows the current patient's details above a tree of tests, and runs the four report dialogs with
 * the printing or preview that follows. refresh() rebuilds the details and the tree from the
 * document. Each report command records its job in activeJob_ and its model in returnTo_, runs its
 * dialog on the test selected in the tree, and hands over to startActiveJob() unless the dialog
 * was just closed. Three of the jobs call back into the view for their input, which is computed
 * from the current patient and the test index held by the model; the chart job works from the
 * chart model instead.
 */
#include "app/ui/CLUMOView.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

#include "administration/Administration.h"
#include "administration/TestRecordContent.h"
#include "administration/VersionCatalog.h"
#include "app/TestTreeLines.h"
#include "groups/GroupSet.h"
#include "groups/ui/ChartBuilderDialog.h"
#include "platform/ui/QtText.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"
#include "reports/ui/PerQuestionReportDialog.h"
#include "reports/ui/PhysicianReportDialog.h"
#include "reports/ui/ReportBuilderDialog.h"

namespace torv::ui {

namespace {

// Form geometry in pixels, after the dialog template the view comes from.
constexpr int kMargin = 10;
constexpr int kTreeTop = 135;
constexpr int kTreeMinWidth = 230;
constexpr int kTreeMinHeight = 46;

// The object name is a control number kept as text. Plain text format stops Qt from reading a
// patient's name that contains markup characters as rich text.
QLabel* valueField(const char* id, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The body must use reports_, since the parameter has been moved from. ui and settings are
// dereferenced here, so both must be set, whereas groupSets, printer and post may be empty.
CLUMOView::CLUMOView(REDURAri& document, Locale& locale, ReportContext reports, QWidget* parent)
    : QWidget(parent), document_(document), locale_(locale), reports_(std::move(reports)) {
    physicianJob_ = std::make_unique<PhysicianPrintJob>([this] { return physicianPageNow(); });
    perQuestionModel_ =
        std::make_unique<PerQuestionReportModel>(SectionContext{document_.env(), reports_.catalog});
    perQuestionJob_ = std::make_unique<PerQuestionPrintJob>([this] { return perQuestionInputNow(); });
    // Without group sets this stays null, and comparativeReport() and comparativeInputNow() then
    // return at once.
    if (reports_.groupSets) reportBuilder_ = std::make_unique<ReportBuilderModel>(*reports_.groupSets);
    comparativeJob_ = std::make_unique<ComparativePrintJob>([this] { return comparativeInputNow(); });
    chartModel_ = std::make_unique<ChartBuilderModel>(
        [this](std::int32_t version) {
            return reports_.groupSets ? reports_.groupSets->GroupSetForVersion(version) : nullptr;
        },
        *reports_.ui, *reports_.settings, document_.env().dataFolder);
    // Needs chartModel_ to exist already. The members are declared in the same order, so the job
    // is destroyed before the model.
    chartJob_ = std::make_unique<ChartPrintJob>(*chartModel_);
    setObjectName(QStringLiteral("LUMOView"));
    details_ = new QGroupBox(QStringLiteral("Patient Details"), this);
    details_->setGeometry(kMargin, 4, 360, 112);
    const char* captions[] = {"Name:", "Gender:", "Date of Birth:", "Education:"};
    name_ = valueField("1002", details_);
    gender_ = valueField("1003", details_);
    birth_ = valueField("1004", details_);
    education_ = valueField("1075", details_);
    QLabel* values[] = {name_, gender_, birth_, education_};
    // Rows are 21 pixels apart: the fourth starts at 22 + 63 = 85 and ends at 105, inside the
    // box's height of 112.
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), details_);
        caption->setGeometry(10, 22 + 21 * i, 95, 20);
        values[i]->setGeometry(110, 22 + 21 * i, 240, 20);
    }
    treeLabel_ = new QLabel(QStringLiteral("Test Record"), this);
    treeLabel_->setGeometry(kMargin, kTreeTop - 18, 200, 16);

    emptyTree_ = new QFrame(this);
    emptyTree_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    emptyTree_->setBackgroundRole(QPalette::Base);
    emptyTree_->setAutoFillBackground(true);
    layoutTree();
}

CLUMOView::~CLUMOView() = default;

// Returns the existing tree or swaps the placeholder frame for a new one. From the constructor on,
// exactly one of tree_ and emptyTree_ is set between calls, which is what lets treeArea() return a
// widget without a check.
QTreeWidget* CLUMOView::testTree() {
    if (tree_) return tree_;
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("1001"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter() see key presses before the tree handles them.
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onCurrentItemChanged(current); });
    delete emptyTree_;
    emptyTree_ = nullptr;
    layoutTree();
    // A child widget added to a parent that is already visible stays hidden until it is shown.
    tree_->show();
    return tree_;
}

QWidget* CLUMOView::treeArea() const { return tree_ ? static_cast<QWidget*>(tree_) : emptyTree_; }

// Rebuilds everything from the document, so it has to run after the current patient or the tests
// change. Any earlier selection in the tree is lost.
void CLUMOView::refresh() {
    PatientRecord* patient = document_.GetCurrentPatient();
    QString name = QStringLiteral("No Current Patient!");
    QString gender, birth, education;
    if (patient) {
        name = fromWin1252(patient->FullName());
        gender = fromWin1252(patient->GenderText());
        birth = fromWin1252(patient->DateOfBirthText(locale_));
        education = fromWin1252(patient->EducationText());
    }
    // Without a patient and without a tree yet, the empty frame stays.
    if (patient || tree_) {
        QTreeWidget* tree = testTree();
        // Hidden while it is refilled, so the tree does not repaint for each item.
        tree->hide();
        // Clearing and filling change the current item many times; the flag makes
        // onCurrentItemChanged() ignore those changes.
        programSelecting_ = true;
        tree->clear();
        // Without a patient the count is 0, so a tree left from an earlier patient ends up empty.
        const int count = patient ? patient->TestCount() : 0;
        for (int i = 0; i < count; ++i) {
            const TestRecord* test = patient->GetTest(i);
            if (!test) continue;
            const TestTreeLines lines = testTreeLines(*test, document_.versions(), locale_);
            auto* item = new QTreeWidgetItem(tree, QStringList{fromWin1252(lines.text)});
            // treeTestIndex() and treeTestId() read this id back to find the test behind a row.
            item->setData(0, Qt::UserRole, lines.testId);
            for (const std::string& line : lines.children)
                new QTreeWidgetItem(item, QStringList{fromWin1252(line)});
            item->setExpanded(true);
            // Each new test becomes current in turn, so the last one added is selected at the end.
            tree->setCurrentItem(item);
        }
        programSelecting_ = false;
        tree->show();
    }
    name_->setText(name);
    gender_->setText(gender);
    birth_->setText(birth);
    education_->setText(education);
}

// Requires the tree to exist. The flag lets eventFilter() park the selection on a detail line
// without onCurrentItemChanged() sending it back to the test. It is cleared rather than restored,
// so a call during refresh()'s rebuild would end that protection early.
void CLUMOView::selectByProgram(QTreeWidgetItem* item) {
    programSelecting_ = true;
    tree_->setCurrentItem(item);
    programSelecting_ = false;
}

// Sends a selection that lands on a detail line back to the test that owns it. The current item is
// null when the tree is emptied.
void CLUMOView::onCurrentItemChanged(QTreeWidgetItem* current) {
    if (programSelecting_ || !current || !current->parent()) return;
    selectByProgram(current->parent());
}

// Makes the Down key step from test to test although the detail lines lie between them. It only
// prepares the position; the event is passed on, because the tree's own handling of the key makes
// the final step.
bool CLUMOView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        QTreeWidgetItem* current = tree_->currentItem();
        if (current && !current->parent()) {
            const int at = tree_->indexOfTopLevelItem(current);
            // Null when the current test is the last one.
            QTreeWidgetItem* next = tree_->topLevelItem(at + 1);
            // With test B expanded below test A, B becomes current, the key moves to B's first
            // line, and onCurrentItemChanged() returns to B.
            if (next && next->childCount() > 0 && next->isExpanded()) {
                // The key then moves onto next's first line, which leads back to next.
                tree_->setCurrentItem(next);
            } else if (current->childCount() > 0 && current->isExpanded()) {
                // The key then moves from the last line on to the next test.
                selectByProgram(current->child(current->childCount() - 1));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLUMOView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTree();
}

void CLUMOView::layoutTree() {
    // 20 is the margin on both sides, and 145 is the tree's top at 135 plus a bottom margin of 10.
    // A 400 by 500 view gives a tree of 380 by 355; a 200 by 150 view gets the minimum of 230 by
    // 46 and the tree runs past its edge.
    treeArea()->setGeometry(kMargin, kTreeTop, std::max(width() - 20, kTreeMinWidth),
                       std::max(height() - 145, kTreeMinHeight));
}

// Climbs from a detail line to its test, then searches the patient's tests for the stored id. The
// result is 0 when there is no patient, tree, selection or match, so callers still have to check
// what GetTest() returns.
int CLUMOView::treeTestIndex() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !tree_ || !tree_->currentItem()) return 0;
    QTreeWidgetItem* item = tree_->currentItem();
    while (item->parent()) item = item->parent();
    const int testId = item->data(0, Qt::UserRole).toInt();
    for (int i = 0; i < patient->TestCount(); ++i) {
        const TestRecord* test = patient->GetTest(i);
        if (test && test->testId == testId) return i;
    }
    return 0;
}

// Used after a dialog closes, to leave the tree on the test last chosen there. An index without a
// row leaves the selection alone.
void CLUMOView::selectTestItem(int index) {
    if (!tree_ || index < 0 || index >= tree_->topLevelItemCount()) return;
    selectByProgram(tree_->topLevelItem(index));
}

// Computes the page anew on each call, so it follows the model's present test index and its cPA
// and cFR values.
std::optional<PhysicianPage> CLUMOView::physicianPageNow() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !reports_.catalog) return std::nullopt;
    const TestRecord* test = patient->GetTest(physicianModel_.testIndex);
    if (!test) return std::nullopt;
    const SectionContext context{document_.env(), reports_.catalog};
    const GroupSet* set = reports_.groupSets ? reports_.groupSets->GroupSetForVersion(test->versionId) : nullptr;
    return physicianPage(headerTexts(*patient, *test, *reports_.catalog, locale_), scores(*test, context), set,
                         ItemCount(*test, *reports_.catalog), physicianModel_.cPA, physicianModel_.cFR);
}

// The job and the return target are set before the dialog opens, and startActiveJob() later relies
// on both.
void CLUMOView::physicianReport() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !reports_.ui || !reports_.catalog) return;
    activeJob_ = physicianJob_.get();
    returnTo_ = &physicianModel_;
    std::vector<std::string> labels;
    for (int i = 0; i < patient->TestCount(); ++i) {
        const TestRecord* test = patient->GetTest(i);
        // A missing test still gets an empty label, so that a label's position stays equal to the
        // test's index.
        labels.push_back(test ? comboLabel(*test, locale_) : std::string());
    }
    physicianModel_.testIndex = treeTestIndex();
    const SectionContext context{document_.env(), reports_.catalog};
    // Evaluates one test at a time, by index. It holds the patient pointer, so it must not be used
    // beyond this call; the dialog it serves is a local that ends here too.
    auto enabling = [this, patient, context](int index) {
        const TestRecord* test = patient->GetTest(index);
        if (!test) return PhysicianEnabling{};
        const GroupSet* set = reports_.groupSets ? reports_.groupSets->GroupSetForVersion(test->versionId) : nullptr;
        return physicianEnabling(test->valid, scores(*test, context), set);
    };
    PhysicianReportDialog dialog(physicianModel_, labels, enabling, *reports_.ui, window());
    dialog.exec();
    // Done for every outcome, so the tree follows the dialog even when nothing is printed.
    selectTestItem(physicianModel_.testIndex);
    const auto outcome = dialog.outcome();
    if (outcome != PhysicianReportDialog::Outcome::Print && outcome != PhysicianReportDialog::Outcome::Preview) return;
    startActiveJob(outcome == PhysicianReportDialog::Outcome::Preview);
}

// Gives the id instead of the index, with -1 for no selection. The per-question and comparative
// models are opened with it.
std::int32_t CLUMOView::treeTestId() {
    if (!tree_ || !tree_->currentItem()) return -1;
    QTreeWidgetItem* item = tree_->currentItem();
    while (item->parent()) item = item->parent();
    return item->data(0, Qt::UserRole).toInt();
}

void CLUMOView::startActiveJob(bool preview) {
    if (!reports_.printer || !activeJob_) return;
    QPrinter& printer = reports_.printer();
    if (!preview) {
        printWithDialog(*activeJob_, returnTo_, printer, window());
        return;
    }
    // Copied because another report command may change returnTo_ while this preview is open; the
    // closing preview must still go back to its own dialog.
    BuilderDialog* back = returnTo_;
    previewJob(*activeJob_, returnTo_, printer, window(), [this, back] {
        // The command that reopens the dialog is posted to run later, not run inside the preview's
        // closing. Without a post function, nothing reopens.
        if (reports_.post && back) reports_.post(back->ReopenCommand());
    });
}

// Header and answers are read from the same test, the one at the model's index.
std::optional<PerQuestionInput> CLUMOView::perQuestionInputNow() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !reports_.catalog) return std::nullopt;
    const TestRecord* test = patient->GetTest(perQuestionModel_->testIndex());
    if (!test) return std::nullopt;
    const SectionContext context{document_.env(), reports_.catalog};
    PerQuestionInput input;
    input.header = headerTexts(*patient, *test, *reports_.catalog, locale_);
    input.data = readPerQuestionData(*test, context);
    return input;
}

std::optional<ComparativeInput> CLUMOView::comparativeInputNow() {
    PatientRecord* patient = document_.GetCurrentPatient();
    // A non-null reportBuilder_ also proves that groupSets is set, which is why the last line uses
    // groupSets without a check.
    if (!patient || !reports_.catalog || !reportBuilder_) return std::nullopt;
    const TestRecord* test = patient->GetTest(reportBuilder_->testIndex());
    if (!test) return std::nullopt;
    const SectionContext context{document_.env(), reports_.catalog};
    return comparativeInput(headerTexts(*patient, *test, *reports_.catalog, locale_), scores(*test, context),
                            IsVisual(*test, *reports_.catalog), patient->qwlScores, patient->HasQwlScores(),
                            EffortAnswer(*test, context), reports_.groupSets->GroupSetForVersion(test->versionId));
}

void CLUMOView::perQuestionReport() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !reports_.ui || !reports_.catalog) return;
    activeJob_ = perQuestionJob_.get();
    returnTo_ = perQuestionModel_.get();
    // Must precede the dialog, which works on the model as opened for this patient.
    perQuestionModel_->open(*patient, treeTestId(), locale_);
    PerQuestionReportDialog dialog(*perQuestionModel_, window());
    dialog.exec();
    selectTestItem(perQuestionModel_->testIndex());
    if (dialog.outcome() == PerQuestionReportDialog::Outcome::Closed) return;
    // Closed has already returned, so any outcome other than Preview prints.
    startActiveJob(dialog.outcome() == PerQuestionReportDialog::Outcome::Preview);
}

// Also needs the report builder, so without group sets the command does nothing.
void CLUMOView::comparativeReport() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !reports_.ui || !reports_.catalog || !reportBuilder_) return;
    activeJob_ = comparativeJob_.get();
    returnTo_ = reportBuilder_.get();
    reportBuilder_->open(*patient, treeTestId(), locale_);
    ReportBuilderDialog dialog(*reportBuilder_, *reports_.ui, document_.env().dataFolder, window());
    dialog.exec();
    selectTestItem(reportBuilder_->testIndex());
    if (dialog.outcome() == ReportBuilderDialog::Outcome::Closed) return;
    startActiveJob(dialog.outcome() == ReportBuilderDialog::Outcome::Preview);
}

// Gathers copies of the patient's tests with their scores and header texts up front and moves them
// into the model. Unlike the other three commands, it leaves the tree's selection as it was.
void CLUMOView::buildChart() {
    PatientRecord* patient = document_.GetCurrentPatient();
    if (!patient || !reports_.ui || !reports_.catalog) return;
    activeJob_ = chartJob_.get();
    returnTo_ = chartModel_.get();
    const SectionContext context{document_.env(), reports_.catalog};
    std::vector<ChartTest> tests;
    for (int i = 0; i < patient->TestCount(); ++i) {
        const TestRecord* test = patient->GetTest(i);
        if (!test) continue;
        ChartTest t;
        t.test = *test;
        t.scores = scores(*test, context);
        t.visual = IsVisual(*test, *reports_.catalog);
        const HeaderTexts header = headerTexts(*patient, *test, *reports_.catalog, locale_);
        t.texts = ChartTexts{header.fullName, header.versionName, header.testDate};
        t.label = comboLabel(*test, locale_);
        tests.push_back(std::move(t));
    }
    const TestRecord* selected = patient->GetTest(treeTestIndex());
    // Missing tests were skipped above, so positions in the list can differ from the patient's
    // indices: with index 1 missing, test 2 sits at position 1. The selected test is therefore
    // passed by id, or -1 for none.
    chartModel_->open(std::move(tests), selected ? selected->testId : -1);
    ChartBuilderDialog dialog(*chartModel_, *reports_.ui, window());
    dialog.exec();
    const auto outcome = dialog.outcome();
    if (outcome == ChartBuilderDialog::Outcome::Closed) return;
    startActiveJob(outcome == ChartBuilderDialog::Outcome::Preview);
}

}  // namespace torv::ui
