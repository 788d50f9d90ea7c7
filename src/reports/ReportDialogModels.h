// The state of the Report Builder and Per-Question Report dialogs, kept for
// the run: the chosen test of the current patient, and for the builder the
// group set of its version in report mode with the tree that shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "administration/TestSection.h"
#include "groups/GroupTree.h"
#include "printing/PrintJob.h"
#include "records/TestRecord.h"

namespace torv {

class GroupSet;
class GroupSets;
struct PatientRecord;

// "TORV Administered %s" for each test of the patient, in test order.
std::vector<std::string> reportTestLabels(PatientRecord& patient, Locale& locale);
// The test selected in the main window's tree, or the first one.
int preselectedTest(PatientRecord& patient, std::int32_t selectedTestId);

class ReportBuilderModel final : public BuilderDialog {
public:
    explicit ReportBuilderModel(GroupSets& sets) : sets_(sets) {}
    Command ReopenCommand() const override { return Command::ComparativeReport; }

    // Opening: the list of the patient's tests, the preselected test, its set.
    void open(PatientRecord& patient, std::int32_t selectedTestId, Locale& locale);
    // A new choice in the list: the set is taken again and the tree refilled.
    void choose(int index);

    int testIndex() const { return testIndex_; }
    const std::vector<std::string>& labels() const { return labels_; }
    const TestRecord* chosenTest() const;
    // Null when the test's version has no group file.
    GroupSet* set() const { return set_; }
    GroupTree& tree() { return tree_; }
    const GroupTree& tree() const { return tree_; }
    bool printEnabled() const;

    // The tree's checks into the report selection, no limit.
    void checksChanged();
    void selectAll();
    void selectNone();
    // The report standard set of the chosen test's kind; "Operation failed."
    // through `ui` when the file cannot be read or written.
    bool selectStandardSet(const std::string& dataFolder, Ui& ui);
    bool saveStandardSet(const std::string& dataFolder, Ui& ui);

private:
    void takeSet();
    void copySelectionToTree();

    GroupSets& sets_;
    std::vector<TestRecord> tests_;  // as the list was filled
    std::vector<std::string> labels_;
    int testIndex_ = -1;
    GroupSet* set_ = nullptr;
    GroupTree tree_;
};

inline constexpr char kManualEntryWarning[] =
    "Warning: The selected test most likely had its results manually entered in a previous version "
    "of this "
    "program. If so, the answers stated on the per-question report will not be valid.";
inline constexpr char kEnteredOrImported[] =
    "The selected test was manually entered or imported. The per-question responses are unknown.";

// The notice for a WasComputerAdministered value: -1, 0 or 1.
std::string perQuestionNotice(int computerAdministered);

class PerQuestionReportModel final : public BuilderDialog {
public:
    explicit PerQuestionReportModel(SectionContext context) : context_(std::move(context)) {}
    Command ReopenCommand() const override { return Command::PerQuestionReport; }

    void open(PatientRecord& patient, std::int32_t selectedTestId, Locale& locale);
    void choose(int index);

    int testIndex() const { return testIndex_; }
    const std::vector<std::string>& labels() const { return labels_; }
    const TestRecord* chosenTest() const;
    int computerAdministered() const { return computerAdministered_; }
    bool printEnabled() const;
    const std::string& notice() const { return notice_; }

private:
    SectionContext context_;
    std::vector<TestRecord> tests_;
    std::vector<std::string> labels_;
    int testIndex_ = -1;
    int computerAdministered_ = 0;
    std::string notice_;
};

}  // namespace torv
