// "Per-Question Report": the test and the notice on how it was given, thin
// over PerQuestionReportModel.
#pragma once

#include <QDialog>

#include "reports/ReportDialogModels.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace torv::ui {

class PerQuestionReportDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Closed, Print, Preview };

    // The model is open on the current patient; its test is selected.
    explicit PerQuestionReportDialog(PerQuestionReportModel& model, QWidget* parent = nullptr);
    Outcome outcome() const { return outcome_; }

private:
    void refresh();
    void finish(Outcome outcome);

    PerQuestionReportModel& model_;
    QComboBox* tests_;
    QLabel* notice_;
    QPushButton* print_;
    QPushButton* preview_;
    Outcome outcome_ = Outcome::Closed;
};

}  // namespace torv::ui
