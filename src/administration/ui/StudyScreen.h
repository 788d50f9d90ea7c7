// The study presentation: one step of the pairs per displayMs on a precise
// schedule that does not drift (step k due at start + k * displayMs), the
// mouse cursor hidden while it runs. The schedule starts when step 0 is on
// screen, not when the window is asked to show: a process's first frame can
// take most of a second.
#pragma once

#include <QRegion>
#include <QTimer>
#include <array>

#include "administration/StudyModel.h"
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
    void restartSchedule();
    void armNext();
    // Sleeps, then spins the last stretch, until `ns` on the steady clock.
    void waitUntil(qint64 ns);
    void tick();
    void hideCursor();
    void showCursor();

    StudyModel& model_;
    QLabel* first_;
    QLabel* second_;
    QTimer timer_;
    // Starts the schedule if no frame is ever painted (a window that is never
    // exposed), so the screen cannot stall on step 0.
    QTimer firstFrameGuard_;
    // The time from the start of a step's drawing until it is out, kept for
    // the two kinds of step.
    struct DrawLead {
        static constexpr int kSamples = 7;
        std::array<qint64, kSamples> samples{};
        int count = 0;
        int next = 0;
        qint64 predictNs() const;
        void add(qint64 ns);
    };
    static constexpr qint64 kMaxLeadNs = 2'000'000;
    DrawLead drawLead_[2];
    qint64 baseNs_ = 0;
    qint64 dueNs_ = 0;
    int ticksSinceBase_ = 0;
    bool started_ = false;
    bool awaitingFirstFrame_ = false;
    bool firstFrameQueued_ = false;
    bool cursorHidden_ = false;
};

}  // namespace torv::ui
