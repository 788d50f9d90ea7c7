#include "administration/ui/PresentationScreen.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "administration/ScreenGrid.h"
#include "administration/ui/FrameOut.h"
#include "administration/ui/StepClock.h"

namespace torv::ui {

namespace {

qint64 nowNs() { return steadyNowNs(); }

double toMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

constexpr int kFirstFrameGuardMs = 5000;
// A half-screen picture takes a few milliseconds to draw, far more than a
// study step's words: the step is drawn this much ahead of its due time at
// first, then by its measured drawing time, never more than kMaxLeadNs.
constexpr qint64 kFirstLeadNs = 3'000'000;
constexpr qint64 kMaxLeadNs = 20'000'000;

void waitUntil(qint64 ns) { waitUntilNs(ns); }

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

qint64 PresentationScreen::leadNs() const {
    if (drawNs_.empty()) return kFirstLeadNs;
    std::vector<qint64> sorted = drawNs_;
    std::sort(sorted.begin(), sorted.end());
    return std::min(sorted[sorted.size() / 2], kMaxLeadNs);
}

void PresentationScreen::restartSchedule() {
    baseNs_ = nowNs();
    ticksSinceBase_ = 0;
    armNext();
}

void PresentationScreen::armNext() {
    // The study screen's schedule: step k due at base + k * displayMs.
    dueNs_ = studyStepDueNs(baseNs_, ticksSinceBase_ + 1, model_.displayMs());
    const qint64 leftNs = dueNs_ - leadNs() - kArmEarlyNs - nowNs();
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
    waitUntil(dueNs_ - leadNs());
    const qint64 startNs = nowNs();
    ++ticksSinceBase_;
    model_.tick();
    // Only the old and the new picture's place change.
    repaint(QRegion(before) + QRegion(pictureRect()));
    waitForFrameOut(this);
    const qint64 shownNs = nowNs();
    drawNs_.push_back(shownNs - startNs);
    if (drawNs_.size() > 7) drawNs_.erase(drawNs_.begin());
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
