// The study presentation: one step of the pairs per displayMs on a precise
// schedule that does not drift (step k due at start + k * displayMs), the
// mouse cursor hidden while it runs.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "administration/StudyModel.h"
#include "administration/ui/TestScreenDialog.h"

namespace torv::ui {

class StudyScreen : public TestScreenDialog {
    Q_OBJECT
public:
    StudyScreen(const ScreenEnvironment& env, StudyModel& model, QWidget* parent);
    ~StudyScreen() override;

signals:
    // A step was put on screen, at `monotonicMs` (QElapsedTimer's clock).
    void stepShown(int step, double monotonicMs);

protected:
    void layoutControls() override;
    void escapePressed() override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void placeStep(bool placeFirst);
    void restartSchedule();
    void armNext();
    void tick();
    void hideCursor();
    void showCursor();

    StudyModel& model_;
    QLabel* first_;
    QLabel* second_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 baseNs_ = 0;
    int ticksSinceBase_ = 0;
    bool started_ = false;
    bool cursorHidden_ = false;
};

}  // namespace torv::ui
