/*
 * Keeps the state behind two report dialogs: the patient's tests, the chosen one, and whether it
 * may be printed. open() copies the tests and their labels, then choose() derives everything else
 * from an index into that copy. In the builder the group set holds the selection and the tree
 * shows it: changes made by code are copied to the tree, and the user's ticks come back through
 * checksChanged().
 */
#include "reports/ReportDialogModels.h"

#include "administration/Administration.h"
#include "groups/GroupSet.h"
#include "records/PatientRecord.h"

namespace torv {

std::vector<std::string> reportTestLabels(PatientRecord& patient, Locale& locale) {
    std::vector<std::string> labels;
    const int count = patient.TestCount();
    // Tests that come back null are skipped here and in testsOf alike, so a label and its test
    // share one index.
    for (int i = 0; i < count; ++i)
        if (const TestRecord* test = patient.GetTest(i))
            labels.push_back(comboLabel(*test, locale));
    return labels;
}

int preselectedTest(PatientRecord& patient, std::int32_t selectedTestId) {
    // With no tests the result is -1, which choose() keeps as "nothing chosen".
    if (patient.TestCount() == 0) return -1;
    return patient.FindTestIndex(selectedTestId);
}

namespace {

std::vector<TestRecord> testsOf(PatientRecord& patient) {
    std::vector<TestRecord> tests;
    const int count = patient.TestCount();
    for (int i = 0; i < count; ++i)
        if (const TestRecord* test = patient.GetTest(i)) tests.push_back(*test);
    return tests;
}

// Any index outside the list, -1 included, gives null. The pointer leads into the vector, so it is
// good only until open() fills the list again.
const TestRecord* at(const std::vector<TestRecord>& tests, int index) {
    return index >= 0 && index < static_cast<int>(tests.size())
               ? &tests[static_cast<std::size_t>(index)]
               : nullptr;
}

}  // namespace

void ReportBuilderModel::open(PatientRecord& patient, std::int32_t selectedTestId, Locale& locale) {
    tests_ = testsOf(patient);
    labels_ = reportTestLabels(patient, locale);
    // Comes last because choose() checks the index against the tests just copied.
    choose(preselectedTest(patient, selectedTestId));
}

void ReportBuilderModel::choose(int index) {
    testIndex_ = at(tests_, index) ? index : -1;
    takeSet();
}

const TestRecord* ReportBuilderModel::chosenTest() const { return at(tests_, testIndex_); }

bool ReportBuilderModel::printEnabled() const {
    const TestRecord* test = chosenTest();
    return test && test->valid;
}

void ReportBuilderModel::takeSet() {
    const TestRecord* test = chosenTest();
    set_ = test ? sets_.GroupSetForVersion(test->versionId) : nullptr;
    // Cleared before the early return, so a test without a group set shows an empty tree and not
    // the previous test's groups.
    tree_.clear();
    if (!set_) return;
    set_->SetMode(SelectionMode::Report);
    FillTree(*set_, tree_);
    copySelectionToTree();
}

void ReportBuilderModel::copySelectionToTree() {
    if (!set_) return;
    std::vector<unsigned char> checks(static_cast<std::size_t>(set_->GroupCount()));
    for (int i = 0; i < set_->GroupCount(); ++i)
        checks[static_cast<std::size_t>(i)] = set_->IsSelected(i) ? 1 : 0;
    tree_.setChecks(checks);
}

void ReportBuilderModel::checksChanged() {
    if (!set_) return;
    std::vector<unsigned char> checks;
    tree_.getChecks(checks);
    // Groups beyond the end of the checks count as unselected: with 12 groups and 10 checks,
    // groups 10 and 11 are switched off.
    for (int i = 0; i < set_->GroupCount(); ++i)
        set_->SetSelected(i, static_cast<std::size_t>(i) < checks.size() &&
                                 checks[static_cast<std::size_t>(i)] != 0);
}

void ReportBuilderModel::selectAll() {
    if (!set_) return;
    for (int i = 0; i < set_->GroupCount(); ++i) set_->SetSelected(i, true);
    copySelectionToTree();
}

void ReportBuilderModel::selectNone() {
    if (!set_) return;
    for (int i = 0; i < set_->GroupCount(); ++i) set_->SetSelected(i, false);
    copySelectionToTree();
}

bool ReportBuilderModel::selectStandardSet(const std::string& dataFolder, Ui& ui) {
    if (!set_) return false;
    const bool ok =
        set_->LoadStandardSet(dataFolder, set_->StandardSetName(SelectionMode::Report), ui);
    // Runs after a failed load too, so the tree shows whatever selection the set now holds.
    copySelectionToTree();
    return ok;
}

bool ReportBuilderModel::saveStandardSet(const std::string& dataFolder, Ui& ui) {
    if (!set_) return false;
    // Takes over the tree's present ticks first, since the file is written from the set and not
    // from the tree.
    checksChanged();
    return set_->SaveStandardSet(dataFolder, set_->StandardSetName(SelectionMode::Report), ui);
}

std::string perQuestionNotice(int computerAdministered) {
    if (computerAdministered == -1) return kManualEntryWarning;
    if (computerAdministered == 0) return kEnteredOrImported;
    return {};
}

void PerQuestionReportModel::open(PatientRecord& patient, std::int32_t selectedTestId,
                                  Locale& locale) {
    tests_ = testsOf(patient);
    labels_ = reportTestLabels(patient, locale);
    choose(preselectedTest(patient, selectedTestId));
}

void PerQuestionReportModel::choose(int index) {
    testIndex_ = at(tests_, index) ? index : -1;
    const TestRecord* test = chosenTest();
    // Without a chosen test the value is 0 but the notice stays empty, so the text about imported
    // tests appears only for a real test.
    computerAdministered_ = test ? WasComputerAdministered(*test, context_) : 0;
    notice_ = test ? perQuestionNotice(computerAdministered_) : std::string();
}

const TestRecord* PerQuestionReportModel::chosenTest() const { return at(tests_, testIndex_); }

bool PerQuestionReportModel::printEnabled() const {
    const TestRecord* test = chosenTest();
    // Only 0 blocks printing here; a valid test with -1 can still be printed, with the warning
    // shown as its notice.
    return test && test->valid && computerAdministered_ != 0;
}

}  // namespace torv
