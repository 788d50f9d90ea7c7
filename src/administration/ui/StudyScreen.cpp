#include "administration/ui/StudyScreen.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <algorithm>
#include <chrono>
#include <thread>

#include "administration/ScreenGrid.h"
#include "administration/ui/StepClock.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

qint64 nowNs() { return steadyNowNs(); }

double toMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

constexpr int kFirstFrameGuardMs = 5000;
// A step is drawn this much before it is due: the median of the last few
// drawing times of steps of its kind (moving both words or only the second),
// so it reaches the display on time; never more than kMaxLeadNs.
constexpr qint64 kFirstLeadNs = 500'000;

}  // namespace

StudyScreen::StudyScreen(const ScreenEnvironment& env, StudyModel& model, QWidget* parent)
    : TestScreenDialog(env, model.passwordPrompt(), parent), model_(model) {
    setObjectName(QStringLiteral("StudyScreen"));
    first_ = makeLabel(Qt::AlignLeft | Qt::AlignVCenter, false);
    first_->setObjectName(QStringLiteral("first"));
    second_ = makeLabel(Qt::AlignLeft | Qt::AlignVCenter, false);
    second_->setObjectName(QStringLiteral("second"));
    for (QLabel* label : {first_, second_}) {
        label->setFont(font(3));
        label->hide();
    }
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StudyScreen::tick);
    firstFrameGuard_.setSingleShot(true);
    connect(&firstFrameGuard_, &QTimer::timeout, this, &StudyScreen::firstFrameOut);
}

StudyScreen::~StudyScreen() { showCursor(); }

void StudyScreen::hideCursor() {
    if (cursorHidden_) return;
    QApplication::setOverrideCursor(Qt::BlankCursor);
    cursorHidden_ = true;
}

void StudyScreen::showCursor() {
    if (!cursorHidden_) return;
    QApplication::restoreOverrideCursor();
    cursorHidden_ = false;
}

void StudyScreen::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    hideCursor();
    model_.start();
    placeStep(true);
    // The window's first frame shows step 0; the schedule waits for it.
    awaitingFirstFrame_ = true;
    firstFrameGuard_.start(kFirstFrameGuardMs);
}

void StudyScreen::paintEvent(QPaintEvent* event) {
    TestScreenDialog::paintEvent(event);
    if (awaitingFirstFrame_ && !firstFrameQueued_) {
        // The children are painted and the window flushed right after this
        // returns, before any queued call runs.
        firstFrameQueued_ = true;
        QMetaObject::invokeMethod(this, &StudyScreen::firstFrameOut, Qt::QueuedConnection);
    }
}

void StudyScreen::firstFrameOut() {
    if (!awaitingFirstFrame_) return;
    awaitingFirstFrame_ = false;
    firstFrameGuard_.stop();
    restartSchedule();
    emit stepShown(model_.currentStep(), toMs(baseNs_));
}

void StudyScreen::done(int r) {
    timer_.stop();
    firstFrameGuard_.stop();
    awaitingFirstFrame_ = false;
    showCursor();
    TestScreenDialog::done(r);
}

// Only what changed: the old and the new place of a label that moved or took
// another text.
QRegion StudyScreen::setLabel(QLabel* label, const QRect& rect, const QString& text) {
    if (!label->isHidden() && label->geometry() == rect && label->text() == text) return {};
    QRegion changed(rect);
    if (!label->isHidden()) changed += label->geometry();
    label->setText(text);
    label->setGeometry(rect);
    label->show();
    return changed;
}

// The client area less a margin at top and bottom; row i one step lower.
QRegion StudyScreen::placeStep(bool placeFirst) {
    QRegion changed;
    if (model_.currentStep() < 0 || model_.rowCount() == 0) return changed;
    const StudyStepBoxes boxes = studyStepBoxes({width(), height()}, model_.row(), model_.rowCount());
    const auto rect = [](const GridRect& r) { return QRect(r.x, r.y, r.width, r.height); };
    if (placeFirst || model_.firstWordChanged())
        changed += setLabel(first_, rect(boxes.first), fromWin1252(model_.firstWord()));
    changed += setLabel(second_, rect(boxes.second), fromWin1252(model_.secondWord()));
    return changed;
}

void StudyScreen::layoutControls() {
    placeStep(true);
    update();
}

void StudyScreen::restartSchedule() {
    baseNs_ = nowNs();
    ticksSinceBase_ = 0;
    armNext();
}

void StudyScreen::armNext() {
    dueNs_ = studyStepDueNs(baseNs_, ticksSinceBase_ + 1, model_.displayMs());
    const qint64 leftNs = dueNs_ - kMaxLeadNs - kArmEarlyNs - nowNs();
    timer_.start(leftNs <= 0 ? 0 : static_cast<int>(leftNs / 1'000'000));
}

void StudyScreen::waitUntil(qint64 ns) { waitUntilNs(ns); }

qint64 StudyScreen::DrawLead::predictNs() const {
    if (count == 0) return kFirstLeadNs;
    std::array<qint64, kSamples> sorted = samples;
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && sorted[j - 1] > sorted[j]; --j) std::swap(sorted[j - 1], sorted[j]);
    return std::min(sorted[static_cast<std::size_t>(count / 2)], kMaxLeadNs);
}

void StudyScreen::DrawLead::add(qint64 ns) {
    samples[next] = ns;
    next = (next + 1) % kSamples;
    count = std::min(count + 1, kSamples);
}

void StudyScreen::tick() {
    if (model_.cursor() >= model_.stepCount()) {
        // The last step stays for its full period.
        waitUntil(dueNs_);
        ++ticksSinceBase_;
        model_.tick();
        finish(ScreenResult::Ok);
        return;
    }
    // The next step: even ones move the first word to a new row as well.
    const bool wide = model_.cursor() % 2 == 0;
    // X11 with shared memory: a paint over pixels the server may still be
    // reading first waits for a round trip to the server. Repainting a pixel
    // no word ever covers (x = 0) takes that wait now, ahead of the step,
    // and leaves only that pixel pending; elsewhere it costs one pixel.
    repaint(QRect(0, 0, 1, 1));
    waitUntil(dueNs_ - drawLead_[wide].predictNs());
    const qint64 startNs = nowNs();
    ++ticksSinceBase_;
    model_.tick();
    // Painted and flushed before repaint() returns.
    repaint(placeStep(false));
    const qint64 shownNs = nowNs();
    drawLead_[wide].add(shownNs - startNs);
    emit stepShown(model_.currentStep(), toMs(shownNs));
    armNext();
}

void StudyScreen::escapePressed() {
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
