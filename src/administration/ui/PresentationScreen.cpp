#include "administration/ui/PresentationScreen.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <chrono>
#include <thread>

#include "administration/ui/FrameOut.h"

namespace torv::ui {

namespace {

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double toMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

constexpr qint64 kArmEarlyNs = 2'000'000;
constexpr qint64 kSpinNs = 500'000;
constexpr int kFirstFrameGuardMs = 5000;
// A half-screen picture takes a few milliseconds to draw: the step is drawn
// this much ahead of its due time at first, then by its measured drawing time.
constexpr qint64 kFirstLeadNs = 3'000'000;
constexpr qint64 kMaxLeadNs = 20'000'000;

void waitUntil(qint64 ns) {
    for (;;) {
        const qint64 left = ns - nowNs();
        if (left <= 0) return;
        if (left > kSpinNs) std::this_thread::sleep_for(std::chrono::nanoseconds(left - kSpinNs));
    }
}

}  // namespace

PresentationScreen::PresentationScreen(const ScreenEnvironment& env, PresentationModel& model,
                                       QWidget* parent)
    : TestScreenDialog(env, model.passwordPrompt(), parent),
      model_(model),
      pictures_(env.dataFolder) {
    setObjectName(QStringLiteral("PresentationScreen"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &PresentationScreen::tick);
    firstFrameGuard_.setSingleShot(true);
    connect(&firstFrameGuard_, &QTimer::timeout, this, &PresentationScreen::firstFrameOut);
}

PresentationScreen::~PresentationScreen() { showCursor(); }

// Every step's picture read at its drawn size before the schedule starts.
void PresentationScreen::prepare() {
    steps_.clear();
    for (const std::string& name : model_.pictures())
        steps_.push_back(&pictures_.get(name, size(), PictureMode::Presentation));
    pictures_.warnFailures(parentWidget());
}

const LoadedPicture* PresentationScreen::current() const {
    const int step = model_.currentStep();
    if (step < 0 || step >= static_cast<int>(steps_.size())) return nullptr;
    return steps_[static_cast<std::size_t>(step)];
}

QRect PresentationScreen::pictureRect() const {
    const LoadedPicture* p = current();
    return p && p->ok() ? p->rect : QRect();
}

void PresentationScreen::hideCursor() {
    if (cursorHidden_) return;
    QApplication::setOverrideCursor(Qt::BlankCursor);
    cursorHidden_ = true;
}

void PresentationScreen::showCursor() {
    if (!cursorHidden_) return;
    QApplication::restoreOverrideCursor();
    cursorHidden_ = false;
}

void PresentationScreen::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    hideCursor();
    model_.start();
    awaitingFirstFrame_ = true;
    firstFrameGuard_.start(kFirstFrameGuardMs);
}

void PresentationScreen::paintEvent(QPaintEvent* event) {
    TestScreenDialog::paintEvent(event);
    if (const LoadedPicture* p = current(); p && p->ok()) {
        QPainter painter(this);
        painter.drawImage(p->rect.topLeft(), p->image);
    }
    if (awaitingFirstFrame_ && !firstFrameQueued_) {
        firstFrameQueued_ = true;
        QMetaObject::invokeMethod(this, &PresentationScreen::firstFrameOut, Qt::QueuedConnection);
    }
}

void PresentationScreen::firstFrameOut() {
    if (!awaitingFirstFrame_) return;
    awaitingFirstFrame_ = false;
    firstFrameGuard_.stop();
    waitForFrameOut(this);
    restartSchedule();
    emit stepShown(model_.currentStep(), toMs(baseNs_));
}

void PresentationScreen::done(int r) {
    timer_.stop();
    firstFrameGuard_.stop();
    awaitingFirstFrame_ = false;
    showCursor();
    TestScreenDialog::done(r);
}

void PresentationScreen::restartSchedule() {
    baseNs_ = nowNs();
    ticksSinceBase_ = 0;
    armNext();
}

void PresentationScreen::armNext() {
    dueNs_ = baseNs_ + static_cast<qint64>(ticksSinceBase_ + 1) * model_.displayMs() * 1'000'000LL;
    const qint64 lead = leadNs_ > 0 ? leadNs_ : kFirstLeadNs;
    const qint64 leftNs = dueNs_ - lead - kArmEarlyNs - nowNs();
    timer_.start(leftNs <= 0 ? 0 : static_cast<int>(leftNs / 1'000'000));
}

void PresentationScreen::tick() {
    if (model_.cursor() >= model_.stepCount()) {
        // The last picture stays for its full period.
        waitUntil(dueNs_);
        ++ticksSinceBase_;
        model_.tick();
        finish(ScreenResult::Ok);
        return;
    }
    const QRect before = pictureRect();
    waitUntil(dueNs_ - (leadNs_ > 0 ? leadNs_ : kFirstLeadNs));
    const qint64 startNs = nowNs();
    ++ticksSinceBase_;
    model_.tick();
    // Only the old and the new picture's place change.
    repaint(QRegion(before) + QRegion(pictureRect()));
    waitForFrameOut(this);
    const qint64 shownNs = nowNs();
    leadNs_ = std::min(shownNs - startNs, kMaxLeadNs);
    emit stepShown(model_.currentStep(), toMs(shownNs));
    armNext();
}

void PresentationScreen::escapePressed() {
    timer_.stop();
    firstFrameGuard_.stop();
    awaitingFirstFrame_ = false;
    showCursor();
    if (passwordAccepted()) {
        finish(ScreenResult::BrokenOff);
        return;
    }
    hideCursor();
    restartSchedule();
}

}  // namespace torv::ui
