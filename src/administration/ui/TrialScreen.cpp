/*
 * Shows two-choice trials and times the answers, while TrialModel decides which answers count,
 * what the buttons show and when the screen closes. A Shift key or a button press goes through
 * choose() to the model; an accepted answer redraws the buttons and starts feedback_, whose
 * timeout asks the model for the next step, and that step either redraws or finishes the screen. A
 * new trial must be drawn before takeOnset() runs, because that call waits for the frame and
 * reports its time. awaitingFirstFrame_ leaves the first onset to the paint path, and prompting_
 * holds back answers and the end of the pause while the password prompt is up.
 */
#include "administration/ui/TrialScreen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "administration/ui/FrameOut.h"
#include "administration/ui/MonotonicTime.h"
#include "administration/ui/ShiftKeys.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

WordButton::WordButton(Side side, QWidget* parent) : QWidget(parent), side_(side) {
    // Without focus of its own, a pressed button leaves the keyboard with the screen, so Shift
    // still answers the next trial.
    setFocusPolicy(Qt::NoFocus);
    setObjectName(side == Side::Left ? QStringLiteral("leftWord") : QStringLiteral("rightWord"));
}

QColor WordButton::fill(ButtonColour colour) {
    switch (colour) {
    case ButtonColour::Green: return QColor(0, 255, 0);
    case ButtonColour::Red: return QColor(255, 0, 0);
    // White leaves the switch and shares the final return, which also covers a value outside the
    // enum.
    case ButtonColour::White: break;
    }
    return QColor(255, 255, 255);
}

void WordButton::setWord(const QString& word, ButtonColour colour) {
    if (word == word_ && colour == colour_) return;
    word_ = word;
    colour_ = colour;
    // repaint() paints before it returns, where update() would only queue the work; takeOnset()
    // relies on the new content being drawn already.
    repaint();
}

// The button keeps the bare pointer and compares by address, so the picture must stay alive and in
// place while it is shown. Once called, even with null, the button stays in picture mode and no
// longer draws its word.
void WordButton::setPicture(const LoadedPicture* picture) {
    pictures_ = true;
    // The margin is the screen's background, painted by the screen.
    setAttribute(Qt::WA_TranslucentBackground);
    if (picture == picture_) return;
    picture_ = picture;
    repaint();
}

// A button of 260 by 120 gives a box of 240 by 100 at (10, 10).
QRect WordButton::pictureBox() const {
    return rect().adjusted(kPictureMargin, kPictureMargin, -kPictureMargin, -kPictureMargin);
}

void WordButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (pictures_) {
        if (picture_) drawPicture(p, pictureBox(), *picture_, false);
        if (colour_ != ButtonColour::White) {
            // The 10-pixel frame along the inner edges, in the feedback colour.
            const QRegion frame = QRegion(rect()) - QRegion(pictureBox());
            for (const QRect& r : frame) p.fillRect(r, fill(colour_));
        }
        return;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill(colour_));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are cut
    // by one to keep the right and bottom edges inside the widget.
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
    p.setFont(font());
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, word_);
}

void WordButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit chosen(side_, inputEventTimeMs(event->timestamp()));
    // Accepted for the other mouse buttons too, so that an ignored press does not travel on to the
    // parent.
    event->accept();
}

TrialScreen::TrialScreen(const ScreenEnvironment& env, TrialModel& model, double clockOffsetMs,
                         QWidget* parent)
    : TestScreenDialog(env, model.passwordPrompt(), parent),
      model_(model),
      offsetMs_(clockOffsetMs),
      pictures_(env.dataFolder) {
    setObjectName(QStringLiteral("TrialScreen"));
    instruction_ = makeLabel(Qt::AlignHCenter | Qt::AlignTop, true);
    instruction_->setObjectName(QStringLiteral("instruction"));
    leftLabel_ = makeLabel(Qt::AlignCenter, false);
    leftLabel_->setObjectName(QStringLiteral("leftLabel"));
    rightLabel_ = makeLabel(Qt::AlignCenter, false);
    rightLabel_->setObjectName(QStringLiteral("rightLabel"));
    left_ = new WordButton(Side::Left, this);
    right_ = new WordButton(Side::Right, this);
    for (WordButton* b : {left_, right_})
        connect(b, &WordButton::chosen, this, &TrialScreen::choose);
    previous_ = new QPushButton(this);
    previous_->setObjectName(QStringLiteral("previous"));
    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("next"));
    for (QPushButton* b : {previous_, next_}) {
        // Keys never reach them: Enter and Space must not move the trials.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->hide();
    }
    connect(previous_, &QPushButton::clicked, this, [this] {
        if (model_.previous(now())) refreshButtons();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        if (model_.next(now())) refreshButtons();
    });
    feedback_.setSingleShot(true);
    // Qt's default coarse timer may be off by about five percent, which would make the feedback
    // pause uneven.
    feedback_.setTimerType(Qt::PreciseTimer);
    connect(&feedback_, &QTimer::timeout, this, &TrialScreen::feedbackOver);
    setFocusPolicy(Qt::StrongFocus);
    setButtons();
}

// Every picture of the screen, read at its button's size before the first
// trial; what failed is told now, never while a trial is timed.
void TrialScreen::prepare() {
    if (!model_.pictureEdition()) return;
    // The pictures are read at the button's size, so the layout has to be done before that size is
    // taken.
    layoutControls();
    // Both picture buttons are laid out with the same width and height, so the left box serves for
    // both.
    const QSize box = left_->pictureBox().size();
    for (const Trial& t : model_.trials())
        for (const std::string* name : {&t.target, &t.foil})
            pictures_.get(*name, box, PictureMode::Stretch);
    pictures_.warnFailures(parentWidget());
    setButtons();
}

void TrialScreen::paintEvent(QPaintEvent* event) {
    TestScreenDialog::paintEvent(event);
    if (awaitingFirstFrame_ && !firstFrameQueued_) {
        // The children are painted and the window flushed right after this
        // returns, before any queued call runs.
        firstFrameQueued_ = true;
        QMetaObject::invokeMethod(this, &TrialScreen::firstFrameOut, Qt::QueuedConnection);
    }
}

void TrialScreen::firstFrameOut() {
    if (!awaitingFirstFrame_) return;
    awaitingFirstFrame_ = false;
    takeOnset();
}

void TrialScreen::takeOnset() {
    waitForFrameOut(this);
    // The clock is read once, so the model and the signal describe the same instant. With an
    // offset of 1200, a frame out at 5000 is 3800 for the model and 5000 for trialShown.
    const double at = monotonicNowMs();
    model_.onset(at - offsetMs_);
    emit trialShown(model_.cursor(), at);
}

void TrialScreen::layoutControls() {
    if (model_.pictureEdition()) {
        place(instruction_, QRect(0, V(100), width(), V(160)), 3, QString());
        place(leftLabel_, QRect(H(30), V(200), H(260), V(30)), 2, fromWin1252(model_.leftLabel()));
        place(rightLabel_, QRect(H(350), V(200), H(260), V(30)), 2,
              fromWin1252(model_.rightLabel()));
        place(left_, QRect(H(30), V(240), H(260), V(120)), 3);
        place(right_, QRect(H(350), V(240), H(260), V(120)), 3);
    } else {
        place(instruction_, QRect(0, V(100), width(), V(160)), 3, fromWin1252(model_.instruction()));
        place(leftLabel_, QRect(H(30), V(260), H(260), V(30)), 2, fromWin1252(model_.leftLabel()));
        place(rightLabel_, QRect(H(350), V(260), H(260), V(30)), 2,
              fromWin1252(model_.rightLabel()));
        place(left_, QRect(H(30), V(290), H(260), V(50)), 3);
        place(right_, QRect(H(350), V(290), H(260), V(50)), 3);
    }
    if (model_.fastMode()) {
        place(previous_, QRect(H(10), V(440), H(140), V(30)), 2, fromWin1252(model_.previousText()));
        place(next_, QRect(H(490), V(440), H(140), V(30)), 2, fromWin1252(model_.nextText()));
    } else {
        previous_->hide();
        next_->hide();
    }
}

double TrialScreen::now() const { return monotonicNowMs() - offsetMs_; }

void TrialScreen::setButtons() {
    if (model_.pictureEdition()) {
        const QSize box = left_->pictureBox().size();
        // The button stores the address of what get() returns, so entries in pictures_ must not
        // move or go away while a button shows them.
        left_->setPicture(&pictures_.get(model_.leftText(), box, PictureMode::Stretch));
        right_->setPicture(&pictures_.get(model_.rightText(), box, PictureMode::Stretch));
    }
    left_->setWord(fromWin1252(model_.leftText()), model_.leftColour());
    right_->setWord(fromWin1252(model_.rightText()), model_.rightColour());
}

void TrialScreen::refreshButtons() {
    const bool pending = model_.onsetPending();
    setButtons();
    // A new trial's time runs from the moment its frame is out; before the
    // first frame of the screen, that frame is the onset.
    if (pending && !awaitingFirstFrame_ && isVisible()) takeOnset();
}

void TrialScreen::choose(Side side, double eventTimeMs) {
    if (prompting_) return;
    // The time is that of the input event, not of this call, so a delay in the event queue does
    // not lengthen the response time.
    const TrialChoice choice = model_.choose(side, eventTimeMs - offsetMs_);
    // A refused answer leaves both the display and a running feedback pause as they were.
    if (!choice.accepted) return;
    refreshButtons();
    feedback_.start(model_.feedbackMs());
}

void TrialScreen::feedbackOver() {
    // The pause may end while the password prompt is up; the next trial (or
    // the end of the screen) waits until the prompt is answered.
    if (prompting_) {
        // escapePressed() finds this flag after the prompt and makes the call again.
        feedbackDeferred_ = true;
        return;
    }
    apply(model_.feedbackElapsed(now()));
}

void TrialScreen::apply(TrialStep step) {
    if (step == TrialStep::Close) {
        finish(ScreenResult::Ok);
        return;
    }
    refreshButtons();
}

void TrialScreen::escapePressed() {
    // The feedback timer can fire while passwordAccepted() waits for an answer, so the flag must
    // be set before the call and cleared after it.
    prompting_ = true;
    const bool broken = passwordAccepted();
    prompting_ = false;
    if (broken) {
        // Stopped first, so that a pause still running cannot step the model after the screen has
        // finished.
        feedback_.stop();
        finish(ScreenResult::BrokenOff);
        return;
    }
    // The prompt covered the pictures: the trial's time starts again when
    // they are back.
    if (!model_.feedbackPending() && !awaitingFirstFrame_) {
        // Drawn at once, so that the frame takeOnset() waits for holds the trial again.
        repaint();
        takeOnset();
    }
    if (feedbackDeferred_) {
        // Cleared before the call, so the held step is taken once. If a 500 ms pause ends under a
        // prompt answered at 3000 ms, the model is told about 3000, not 500. A pause that outlasts
        // the prompt ends by its own timer.
        feedbackDeferred_ = false;
        feedbackOver();
    }
}

void TrialScreen::keyPressEvent(QKeyEvent* event) {
    // A key held down answers one trial only.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The base class handles Escape; this screen's part of it is escapePressed().
        TestScreenDialog::keyPressEvent(event);
        return;
    }
    if (const auto side = shiftSide(*event)) choose(*side, inputEventTimeMs(event->timestamp()));
    // Enter, Space, Tab and every other key answer nothing.
    event->accept();
}

// Tab and Backtab would otherwise move the focus before keyPressEvent.
bool TrialScreen::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            key->accept();
            // Returning true ends the handling here, so QWidget::event() never sees the key and
            // cannot move the focus. Shift+Tab arrives as Key_Backtab, hence both keys are tested.
            return true;
        }
    }
    return TestScreenDialog::event(e);
}

}  // namespace torv::ui
