/*
 * Two text pages that end themselves with ScreenResult::Ok. The constructors create empty labels
 * and keep the texts, which reach the labels only in layoutControls, together with rectangle and
 * font number. The title page needs just a left release, the instruction page a full left click or
 * Enter.
 */
#include "administration/ui/CommonScreens.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace torv::ui {

TitleScreen::TitleScreen(const ScreenEnvironment& env, const std::string& passwordPrompt,
                         const QString& upper, const QString& lower, QWidget* parent)
    : TestScreenDialog(env, passwordPrompt, parent), upperText_(upper), lowerText_(lower) {
    setObjectName(QStringLiteral("TitleScreen"));
    upper_ = makeLabel(Qt::AlignCenter, true);
    upper_->setObjectName(QStringLiteral("upper"));
    lower_ = makeLabel(Qt::AlignHCenter | Qt::AlignTop, true);
    lower_->setObjectName(QStringLiteral("lower"));
    // Clicks on the text must fall through to the screen, whose mouse handlers close it; the
    // labels cover much of its area.
    for (QLabel* l : {upper_, lower_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TitleScreen::layoutControls() {
    place(upper_, QRect(0, 0, width(), V(400)), 0, upperText_);
    // Starts where the upper label ends, at V(400), and takes the rest of the height. H(64) is
    // taken off the width for a margin of H(32) on both sides.
    place(lower_, QRect(H(32), V(400), width() - H(64), height() - V(400)), 5, lowerText_);
}

void TitleScreen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) finish(ScreenResult::Ok);
}

InstructionScreen::InstructionScreen(const ScreenEnvironment& env, const std::string& passwordPrompt,
                                     const QString& title, const QString& body, QWidget* parent)
    : TestScreenDialog(env, passwordPrompt, parent), titleText_(title), bodyText_(body) {
    setObjectName(QStringLiteral("InstructionScreen"));
    title_ = makeLabel(Qt::AlignCenter, false);
    title_->setObjectName(QStringLiteral("title"));
    body_ = makeLabel(Qt::AlignLeft | Qt::AlignTop, true);
    body_->setObjectName(QStringLiteral("body"));
    for (QLabel* l : {title_, body_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InstructionScreen::layoutControls() {
    place(title_, QRect(0, 0, width(), V(50)), 1, titleText_);
    place(body_, QRect(H(10), V(60), H(620), V(420)), 2, bodyText_);
}

// A click is a press and a release both on this screen, so the release of a
// click that closed the screen before cannot close this one too.
void InstructionScreen::mousePressEvent(QMouseEvent* event) {
    // Only the left button counts, so a right press followed by a left release closes nothing.
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void InstructionScreen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) finish(ScreenResult::Ok);
}

void InstructionScreen::keyPressEvent(QKeyEvent* event) {
    // A key still held down from the screen before sends auto-repeats, which must not close this
    // one. Repeats and other keys go on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        finish(ScreenResult::Ok);
        return;
    }
    TestScreenDialog::keyPressEvent(event);
}

}  // namespace torv::ui
