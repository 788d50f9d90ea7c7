// "QWL Scores": the patient's percentages on the other memory test and how it
// was given. The rules live in reports/QwlScoresRules.
#pragma once

#include <QDialog>
#include <array>

#include "platform/Ports.h"
#include "records/SubtestScores.h"

class QComboBox;
class QLineEdit;

namespace torv::ui {

class QwlScoresDialog : public QDialog {
    Q_OBJECT
public:
    // `scores` and `qwlType` change only when exec() returns Accepted.
    QwlScoresDialog(SubtestScores& scores, int& qwlType, Ui& ui, QWidget* parent = nullptr);

    void accept() override;

private:
    SubtestScores& scores_;
    int& qwlType_;
    Ui& ui_;
    std::array<QLineEdit*, SubtestScores::kCount> boxes_{};
    QComboBox* testType_;
};

}  // namespace torv::ui
