/*
 * Steps a model through its pictures at a fixed period. prepare() loads the pictures, showEvent()
 * starts the model, and the first paint leads to firstFrameOut(), which starts the timing; from
 * there tick() draws each step and arms the next. drawLead_ learns how long drawing takes, so that
 * a step is begun early enough to appear when due.
 */
#include "administration/ui/PresentationScreen.h"

#include <QPaintEvent>
#include <QPainter>

#include "administration/ui/FrameOut.h"

namespace torv::ui {

namespace {

double toMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace

PresentationScreen::PresentationScreen(const ScreenEnvironment& env, PresentationModel& model,
                                       QWidget* parent)
    : TestScreenDialog(env, model.passwordPrompt(), parent),
      model_(model),
      pictures_(env.dataFolder) {
    setObjectName(QStringLiteral("PresentationScreen"));
    connect(&schedule_.timer(), &QTimer::timeout, this, &PresentationScreen::tick);
    // A second route to firstFrameOut() beside the call queued in paintEvent(), needing no paint;
    // takeFirstFrame() decides which call goes through.
    connect(&schedule_.firstFrameGuard(), &QTimer::timeout, this, &PresentationScreen::firstFrameOut);
}

PresentationScreen::~PresentationScreen() { schedule_.showCursor(); }

// Every step's picture read at its drawn size before the schedule starts.
void PresentationScreen::prepare() {
    // The steps point into the map of pictures_, whose entries stay in place as others are added;
    // clearing pictures_ would leave them dangling.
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

void PresentationScreen::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    // A window can be shown more than once; later show events must not start the model again.
    if (!schedule_.startOnce()) return;
    schedule_.hideCursor();
    model_.start();
    schedule_.awaitFirstFrame();
}

void PresentationScreen::paintEvent(QPaintEvent* event) {
    TestScreenDialog::paintEvent(event);
    if (const LoadedPicture* p = current(); p && p->ok()) {
        QPainter painter(this);
        painter.drawImage(p->rect.topLeft(), p->image);
    }
    // Queued, so that this paint event has returned before the frame is waited for.
    if (schedule_.queueFirstFrame())
        QMetaObject::invokeMethod(this, &PresentationScreen::firstFrameOut, Qt::QueuedConnection);
}

void PresentationScreen::firstFrameOut() {
    if (!schedule_.takeFirstFrame()) return;
    waitForFrameOut(this);
    schedule_.restart(model_.displayMs(), drawLead_.predictNs());
    emit stepShown(model_.currentStep(), toMs(schedule_.baseNs()));
}

void PresentationScreen::done(int r) {
    schedule_.stop();
    TestScreenDialog::done(r);
}

void PresentationScreen::tick() {
    if (model_.cursor() >= model_.stepCount()) {
        // The last picture stays for its full period.
        waitUntilNs(schedule_.dueNs());
        schedule_.stepped();
        model_.tick();
        finish(ScreenResult::Ok);
        return;
    }
    // Taken before model_.tick(), as pictureRect() follows the current step.
    const QRect before = pictureRect();
    // With a lead of 3 ms, a step due at 1000 ms is begun at 997 ms.
    waitUntilNs(schedule_.dueNs() - drawLead_.predictNs());
    const qint64 startNs = steadyNowNs();
    schedule_.stepped();
    model_.tick();
    // Only the old and the new picture's place change.
    repaint(QRegion(before) + QRegion(pictureRect()));
    waitForFrameOut(this);
    const qint64 shownNs = steadyNowNs();
    drawLead_.add(shownNs - startNs);
    emit stepShown(model_.currentStep(), toMs(shownNs));
    // The study screen's schedule: step k due at base + k * displayMs.
    schedule_.armNext(model_.displayMs(), drawLead_.predictNs());
}

void PresentationScreen::escapePressed() {
    // Stopped before the prompt, so no step falls due while it is open.
    schedule_.stop();
    if (passwordAccepted()) {
        finish(ScreenResult::BrokenOff);
        return;
    }
    schedule_.hideCursor();
    schedule_.restart(model_.displayMs(), drawLead_.predictNs());
}

}  // namespace torv::ui
