// The waits of the screens that put steps up on a schedule (the study and
// the picture presentation): the steady clock in nanoseconds, a wait that
// sleeps, then spins the last stretch, and the schedule both keep.
#pragma once

#include <QTimer>
#include <QtGlobal>
#include <array>

namespace torv::ui {

// The step timer is armed this much before a step is due and the rest is
// waited out by waitUntilNs(): a timer event comes up to a millisecond or two
// late, a short sleep a few tens of microseconds.
inline constexpr qint64 kArmEarlyNs = 2'000'000;
// The last stretch is spun rather than slept, for the sleep's own slack.
inline constexpr qint64 kSpinNs = 500'000;

qint64 steadyNowNs();
// Returns at `ns` on the steady clock (at once when that has passed). A yield
// could hand the core to another thread for a whole slice: it never yields.
void waitUntilNs(qint64 ns);

// How far ahead of its due time a step is drawn: the median of the last few
// drawing times, so one slow step does not draw the next too early; `firstNs`
// before any was measured, never more than `maxNs`.
class DrawLead {
public:
    constexpr DrawLead(qint64 firstNs, qint64 maxNs) : firstNs_(firstNs), maxNs_(maxNs) {}
    qint64 predictNs() const;
    void add(qint64 ns);

private:
    static constexpr int kSamples = 7;
    std::array<qint64, kSamples> samples_{};
    int count_ = 0;
    int next_ = 0;
    qint64 firstNs_;
    qint64 maxNs_;
};

// Step k due at base + k * displayMs, base the moment step 0's first frame is
// out (a guard starts it if no frame is ever painted, so a screen that is
// never exposed cannot stall on step 0); the mouse cursor hidden meanwhile.
// The screen connects timer() to its tick and firstFrameGuard() to its
// first-frame handler.
class StepSchedule {
public:
    StepSchedule();
    ~StepSchedule() { showCursor(); }
    StepSchedule(const StepSchedule&) = delete;
    StepSchedule& operator=(const StepSchedule&) = delete;

    QTimer& timer() { return timer_; }
    QTimer& firstFrameGuard() { return firstFrameGuard_; }

    // True once: on the first show.
    bool startOnce();
    void awaitFirstFrame();
    // From paintEvent: true when the first-frame handler is to be queued.
    bool queueFirstFrame();
    // From the first-frame handler: true when it is the first frame's turn.
    bool takeFirstFrame();
    // Timers stopped and the cursor back (closing, or the break-off prompt).
    void stop();

    void hideCursor();
    void showCursor();

    // Base now, then the timer armed for step 1.
    void restart(int displayMs, qint64 leadNs);
    // The timer armed for the next step, drawn `leadNs` ahead of its due time.
    void armNext(int displayMs, qint64 leadNs);
    // The step that was due is now being put up.
    void stepped() { ++ticksSinceBase_; }
    qint64 baseNs() const { return baseNs_; }
    qint64 dueNs() const { return dueNs_; }

private:
    QTimer timer_;
    QTimer firstFrameGuard_;
    qint64 baseNs_ = 0;
    qint64 dueNs_ = 0;
    int ticksSinceBase_ = 0;
    bool started_ = false;
    bool awaitingFirstFrame_ = false;
    bool firstFrameQueued_ = false;
    bool cursorHidden_ = false;
};

}  // namespace torv::ui
