// The examiner's full-screen dialog of the paired associates section:
// stimulus, expected answer and the recorded answer, with Correct /
// Incorrect (also the keys C and I outside the answer box), Previous and
// Next (the default button). In the picture edition the stimulus is a
// picture, Correct and Incorrect are pictures, and the rest is hidden.
#pragma once

#include <QPointer>

#include "administration/PairedAssociatesModel.h"
#include "administration/ui/Pictures.h"
#include "administration/ui/TestScreenDialog.h"

class QLineEdit;
class QPushButton;

namespace torv::ui {

class PictureArea;

class PairedAssociatesDialog : public TestScreenDialog {
    Q_OBJECT
public:
    PairedAssociatesDialog(const ScreenEnvironment& env, PairedAssociatesModel& model,
                           std::string passwordPrompt, QWidget* parent);

    PictureArea* stimulusPicture() const { return picture_; }

protected:
    void prepare() override;
    void layoutControls() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void act(PaStep step);
    void refresh();
    void answerEdited(const QString& text);
    void layoutPictures();
    QRect stimulusRect() const;
    QRect correctRect() const;
    QRect incorrectRect() const;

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
    PictureArea* picture_ = nullptr;
    PictureSet pictures_;
    QPointer<QWidget> focusBeforeIncorrect_;
    bool focusSet_ = false;
};

}  // namespace torv::ui
