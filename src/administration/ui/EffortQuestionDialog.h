// The closing question: Yes or No, the focus starting on Yes; Escape closes
// it at once, without a password and without an answer.
#pragma once

#include "administration/EffortModel.h"
#include "administration/ui/TestScreenDialog.h"

class QPushButton;

namespace torv::ui {

class EffortQuestionDialog : public TestScreenDialog {
    Q_OBJECT
public:
    EffortQuestionDialog(const ScreenEnvironment& env, EffortModel& model, QWidget* parent);

protected:
    void layoutControls() override;
    void escapePressed() override { finish(ScreenResult::BrokenOff); }
    void showEvent(QShowEvent* event) override;

private:
    EffortModel& model_;
    QLabel* question_;
    QPushButton* yes_;
    QPushButton* no_;
    bool focusSet_ = false;
};

}  // namespace torv::ui
