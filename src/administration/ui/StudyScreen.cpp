#include "administration/ui/StudyScreen.h"

#include <QApplication>
#include <QLabel>
#include <cmath>

#include "app/ui/QtText.h"

namespace torv::ui {

StudyScreen::StudyScreen(const ScreenEnvironment& env, StudyModel& model, QWidget* parent)
    : TestScreenDialog(env, model.passwordPrompt(), parent), model_(model) {
    setObjectName(QStringLiteral("StudyScreen"));
    first_ = makeLabel(Qt::AlignLeft | Qt::AlignVCenter, false);
    first_->setObjectName(QStringLiteral("first"));
    second_ = makeLabel(Qt::AlignLeft | Qt::AlignVCenter, false);
    second_->setObjectName(QStringLiteral("second"));
    first_->hide();
    second_->hide();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StudyScreen::tick);
    clock_.start();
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
    restartSchedule();
}

void StudyScreen::done(int r) {
    timer_.stop();
    showCursor();
    TestScreenDialog::done(r);
}

// The client area less a margin at top and bottom; row i one step lower.
void StudyScreen::placeStep(bool placeFirst) {
    if (model_.currentStep() < 0 || model_.rowCount() == 0) return;
    const int m = mulDiv(height(), 10, 480);
    const int top = m, bottom = height() - m, right = width();
    const int w = mulDiv(right, 4, 5);
    const int h = mulDiv(bottom, 40, 480);
    const int y = top + model_.row() * (bottom - top) / model_.rowCount();
    if (placeFirst || model_.firstWordChanged())
        place(first_, QRect(right / 5, y, w, h), 3, fromWin1252(model_.firstWord()));
    place(second_, QRect(3 * right / 5, y, w, h), 3, fromWin1252(model_.secondWord()));
    repaint();
    emit stepShown(model_.currentStep(), clock_.nsecsElapsed() / 1e6);
}

void StudyScreen::layoutControls() { placeStep(true); }

void StudyScreen::restartSchedule() {
    baseNs_ = clock_.nsecsElapsed();
    ticksSinceBase_ = 0;
    armNext();
}

// Each step is due at base + k * displayMs, not one period after the last
// tick, so late ticks never add up.
void StudyScreen::armNext() {
    const qint64 dueNs = baseNs_ + static_cast<qint64>(ticksSinceBase_ + 1) * model_.displayMs() * 1000000LL;
    const qint64 leftNs = dueNs - clock_.nsecsElapsed();
    const int ms = leftNs <= 0 ? 0 : static_cast<int>(std::llround(leftNs / 1e6));
    timer_.start(ms);
}

void StudyScreen::tick() {
    ++ticksSinceBase_;
    if (!model_.tick()) {
        finish(ScreenResult::Ok);
        return;
    }
    placeStep(false);
    armNext();
}

void StudyScreen::escapePressed() {
    timer_.stop();
    showCursor();
    if (passwordAccepted()) {
        finish(ScreenResult::BrokenOff);
        return;
    }
    hideCursor();
    restartSchedule();
}

}  // namespace torv::ui
