// The examiner's full-screen dialog of the paired associates section
// (verbal edition): stimulus, expected answer and the recorded answer, with
// Correct / Incorrect (also the keys C and I outside the answer box),
// Previous and Next (the default button).
#pragma once

#include <QPointer>

#include "administration/PairedAssociatesModel.h"
#include "administration/ui/TestScreenDialog.h"

class QLineEdit;
class QPushButton;

namespace torv::ui {

class PairedAssociatesDialog : public TestScreenDialog {
    Q_OBJECT
public:
    PairedAssociatesDialog(const ScreenEnvironment& env, PairedAssociatesModel& model,
                           std::string passwordPrompt, QWidget* parent);

protected:
    void layoutControls() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void act(PaStep step);
    void refresh();
    void answerEdited(const QString& text);

    PairedAssociatesModel& model_;
    QLabel* title_;
    QLabel* instruction_;
    QLabel* stimulusLabel_;
    QLabel* expectedLabel_;
    QLabel* recordedLabel_;
    QLineEdit* stimulus_;
    QLineEdit* expected_;
    QLineEdit* answer_;
    QPushButton* correct_;
    QPushButton* incorrect_;
    QPushButton* previous_;
    QPushButton* next_;
    QPointer<QWidget> focusBeforeIncorrect_;
    bool focusSet_ = false;
};

}  // namespace torv::ui
