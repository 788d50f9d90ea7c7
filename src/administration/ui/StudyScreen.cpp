#include "administration/ui/StudyScreen.h"

#include <QLabel>
#include <QPaintEvent>

#include "administration/ScreenGrid.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

double toMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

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
    connect(&schedule_.timer(), &QTimer::timeout, this, &StudyScreen::tick);
    connect(&schedule_.firstFrameGuard(), &QTimer::timeout, this, &StudyScreen::firstFrameOut);
}

StudyScreen::~StudyScreen() { schedule_.showCursor(); }

void StudyScreen::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    if (!schedule_.startOnce()) return;
    schedule_.hideCursor();
    model_.start();
    placeStep(true);
    // The window's first frame shows step 0; the schedule waits for it.
    schedule_.awaitFirstFrame();
}

void StudyScreen::paintEvent(QPaintEvent* event) {
    TestScreenDialog::paintEvent(event);
    // The children are painted and the window flushed right after this
    // returns, before any queued call runs.
    if (schedule_.queueFirstFrame())
        QMetaObject::invokeMethod(this, &StudyScreen::firstFrameOut, Qt::QueuedConnection);
}

void StudyScreen::firstFrameOut() {
    if (!schedule_.takeFirstFrame()) return;
    schedule_.restart(model_.displayMs(), kMaxLeadNs);
    emit stepShown(model_.currentStep(), toMs(schedule_.baseNs()));
}

void StudyScreen::done(int r) {
    schedule_.stop();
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

void StudyScreen::tick() {
    if (model_.cursor() >= model_.stepCount()) {
        // The last step stays for its full period.
        waitUntilNs(schedule_.dueNs());
        schedule_.stepped();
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
    waitUntilNs(schedule_.dueNs() - drawLead_[wide].predictNs());
    const qint64 startNs = steadyNowNs();
    schedule_.stepped();
    model_.tick();
    // Painted and flushed before repaint() returns.
    repaint(placeStep(false));
    const qint64 shownNs = steadyNowNs();
    drawLead_[wide].add(shownNs - startNs);
    emit stepShown(model_.currentStep(), toMs(shownNs));
    // Armed for the longest lead, whichever kind of step comes next.
    schedule_.armNext(model_.displayMs(), kMaxLeadNs);
}

void StudyScreen::escapePressed() {
    schedule_.stop();
    if (passwordAccepted()) {
        finish(ScreenResult::BrokenOff);
        return;
    }
    schedule_.hideCursor();
    schedule_.restart(model_.displayMs(), kMaxLeadNs);
}

}  // namespace torv::ui
