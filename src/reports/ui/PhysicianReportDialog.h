// "Physician Report": the test and the two memory cut-offs, thin over
// PhysicianReportModel. Print, Preview and Close check the fields and keep
// what was typed; Escape keeps nothing.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "reports/PhysicianReport.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace torv::ui {

class PhysicianReportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Escaped, Closed, Print, Preview };
    using Enabling = std::function<PhysicianEnabling(int testIndex)>;

    // `labels`: one per test of the patient, in test order. The model's test
    // index is the one selected on opening.
    PhysicianReportDialog(PhysicianReportModel& model, const std::vector<std::string>& labels, Enabling enabling,
                          Ui& ui, QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }
    // Escape: nothing typed is kept.
    void reject() override;

private:
    void refresh();
    void finish(Outcome outcome);

    PhysicianReportModel& model_;
    Enabling enabling_;
    Ui& ui_;
    QComboBox* tests_;
    QLineEdit* pa_;
    QLineEdit* fr_;
    QPushButton* print_;
    QPushButton* preview_;
    Outcome outcome_ = Outcome::Escaped;
};

}  // namespace torv::ui
