/*
 * Keeps steps on a fixed time grid. A screen calls startOnce() and awaitFirstFrame(); the first
 * painted frame or the guard then leads through takeFirstFrame() to restart(), which sets the
 * base. After that, each step calls stepped() before armNext(), while DrawLead supplies the
 * drawing lead from measured times.
 */
#include "administration/ui/StepClock.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <thread>

#include "administration/ScreenGrid.h"

namespace torv::ui {

namespace {

constexpr int kFirstFrameGuardMs = 5000;

}  // namespace

qint64 steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void waitUntilNs(qint64 ns) {
    for (;;) {
        const qint64 left = ns - steadyNowNs();
        if (left <= 0) return;
        // Sleeps up to the last 0.5 ms; the loop then reads the clock again, so an early wake-up
        // does no harm.
        if (left > kSpinNs) std::this_thread::sleep_for(std::chrono::nanoseconds(left - kSpinNs));
    }
}

qint64 DrawLead::predictNs() const {
    if (count_ == 0) return firstNs_;
    std::array<qint64, kSamples> sorted = samples_;
    // Sorts a copy, since samples_ must stay in ring order for add(). Until the ring is full, its
    // first count_ entries are the ones filled.
    for (int i = 1; i < count_; ++i)
        for (int j = i; j > 0 && sorted[j - 1] > sorted[j]; --j) std::swap(sorted[j - 1], sorted[j]);
    // With 4 samples this takes index 2, the upper of the middle two.
    return std::min(sorted[static_cast<std::size_t>(count_ / 2)], maxNs_);
}

void DrawLead::add(qint64 ns) {
    samples_[static_cast<std::size_t>(next_)] = ns;
    next_ = (next_ + 1) % kSamples;
    count_ = std::min(count_ + 1, kSamples);
}

StepSchedule::StepSchedule() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    firstFrameGuard_.setSingleShot(true);
}

bool StepSchedule::startOnce() {
    if (started_) return false;
    started_ = true;
    return true;
}

void StepSchedule::awaitFirstFrame() {
    awaitingFirstFrame_ = true;
    firstFrameGuard_.start(kFirstFrameGuardMs);
}

bool StepSchedule::queueFirstFrame() {
    if (!awaitingFirstFrame_ || firstFrameQueued_) return false;
    // Stays set for good, so repeated paints queue the handler only once.
    firstFrameQueued_ = true;
    return true;
}

bool StepSchedule::takeFirstFrame() {
    if (!awaitingFirstFrame_) return false;
    // Frame and guard both end here: the first to arrive clears the flag, and the later one gets
    // false.
    awaitingFirstFrame_ = false;
    firstFrameGuard_.stop();
    return true;
}

void StepSchedule::stop() {
    timer_.stop();
    firstFrameGuard_.stop();
    awaitingFirstFrame_ = false;
    showCursor();
}

void StepSchedule::hideCursor() {
    // Qt stacks override cursors, so the flag pairs each push with one pop.
    if (cursorHidden_) return;
    QApplication::setOverrideCursor(Qt::BlankCursor);
    cursorHidden_ = true;
}

void StepSchedule::showCursor() {
    if (!cursorHidden_) return;
    QApplication::restoreOverrideCursor();
    cursorHidden_ = false;
}

void StepSchedule::restart(int displayMs, qint64 leadNs) {
    baseNs_ = steadyNowNs();
    ticksSinceBase_ = 0;
    armNext(displayMs, leadNs);
}

void StepSchedule::armNext(int displayMs, qint64 leadNs) {
    // Counted from the base, not from now, so a late step does not delay later ones.
    dueNs_ = studyStepDueNs(baseNs_, ticksSinceBase_ + 1, displayMs);
    const qint64 leftNs = dueNs_ - leadNs - kArmEarlyNs - steadyNowNs();
    // Due in 100 ms with a 2 ms lead: 96 ms. Truncation errs early, leaving the rest to
    // waitUntilNs().
    timer_.start(leftNs <= 0 ? 0 : static_cast<int>(leftNs / 1'000'000));
}

}  // namespace torv::ui
