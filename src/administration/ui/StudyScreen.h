// The study presentation: one step of the pairs per displayMs on a precise
// schedule that does not drift (step k due at start + k * displayMs), the
// mouse cursor hidden while it runs. The schedule starts when step 0 is on
// screen, not when the window is asked to show: a process's first frame can
// take most of a second.
#pragma once

#include <QRegion>

#include "administration/StudyModel.h"
#include "administration/ui/StepClock.h"
#include "administration/ui/TestScreenDialog.h"

namespace torv::ui {

class StudyScreen : public TestScreenDialog {
    Q_OBJECT
public:
    StudyScreen(const ScreenEnvironment& env, StudyModel& model, QWidget* parent);
    ~StudyScreen() override;

signals:
    // A step's pixels were handed to the display at `monotonicMs` (the clock
    // of monotonicNowMs()): after its paint and the flush of the window.
    // Step 0 is told once the screen's first frame is out.
    void stepShown(int step, double monotonicMs);

protected:
    void layoutControls() override;
    void escapePressed() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int r) override;

private:
    // Places the current step; returns the area whose pixels changed.
    QRegion placeStep(bool placeFirst);
    QRegion setLabel(QLabel* label, const QRect& rect, const QString& text);
    void firstFrameOut();
    void tick();

    StudyModel& model_;
    QLabel* first_;
    QLabel* second_;
    StepSchedule schedule_;
    // The time from the start of a step's drawing until it is out, kept for
    // the two kinds of step (moving both words or only the second), drawn
    // 0.5 ms ahead at first, never more than kMaxLeadNs.
    static constexpr qint64 kMaxLeadNs = 2'000'000;
    DrawLead drawLead_[2]{{500'000, kMaxLeadNs}, {500'000, kMaxLeadNs}};
};

}  // namespace torv::ui
