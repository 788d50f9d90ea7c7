/*
 * Passes the examiner's clicks, keys and typing to the model and shows what the model then holds.
 * Clicks and the letter keys call the model first and hand its step to act(), which follows the
 * model's focus request, refreshes the widgets and finishes the screen on a Finished step. Typed
 * text goes through answerEdited() instead, into the model and back into the box. In the picture
 * edition prepare() reads the pictures at the same sizes that layoutPictures() and refresh() ask
 * for later.
 */
#include "administration/ui/PairedAssociatesDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "administration/ui/PictureWidgets.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

// The edition is settled here for the dialog's life. picture_ stays null in the text edition,
// which refresh() tests, and correct_ and incorrect_ are PictureButtons only in the picture
// edition, which the casts in layoutPictures() rely on.
PairedAssociatesDialog::PairedAssociatesDialog(const ScreenEnvironment& env, PairedAssociatesModel& model,
                                               std::string passwordPrompt, QWidget* parent)
    : TestScreenDialog(env, std::move(passwordPrompt), parent),
      model_(model),
      pictures_(env.dataFolder) {
    setObjectName(QStringLiteral("PairedAssociatesDialog"));
    title_ = makeLabel(Qt::AlignCenter, false);
    title_->setObjectName(QStringLiteral("title"));
    instruction_ = makeLabel(Qt::AlignHCenter | Qt::AlignTop, true);
    instruction_->setObjectName(QStringLiteral("instruction"));
    stimulusLabel_ = makeLabel(Qt::AlignRight | Qt::AlignVCenter, false);
    expectedLabel_ = makeLabel(Qt::AlignRight | Qt::AlignVCenter, false);
    recordedLabel_ = makeLabel(Qt::AlignRight | Qt::AlignVCenter, false);
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    stimulus_ = box("stimulus");
    expected_ = box("expected");
    answer_ = box("answer");
    // The examiner's eyes are on the answer box; the two shown words are
    // never typed into.
    stimulus_->setFocusPolicy(Qt::NoFocus);
    expected_->setFocusPolicy(Qt::NoFocus);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    if (model_.pictureEdition()) {
        picture_ = new PictureArea(this);
        picture_->setObjectName(QStringLiteral("stimulusPicture"));
        correct_ = new PictureButton(this);
        correct_->setObjectName(QStringLiteral("correct"));
        incorrect_ = new PictureButton(this);
        incorrect_->setObjectName(QStringLiteral("incorrect"));
        // Enter stays with Next while the focus is on a picture button.
        correct_->setAutoDefault(false);
        incorrect_->setAutoDefault(false);
    } else {
        correct_ = button("correct");
        incorrect_ = button("incorrect");
    }
    previous_ = button("previous");
    next_ = button("next");
    next_->setDefault(true);
    connect(correct_, &QPushButton::clicked, this, [this] { act(model_.correct()); });
    connect(incorrect_, &QPushButton::clicked, this, [this] { act(model_.incorrect()); });
    connect(next_, &QPushButton::clicked, this, [this] { act(model_.next()); });
    // No step is taken from previous(), so Continue stands in for it and act() still handles the
    // focus request and the refresh.
    connect(previous_, &QPushButton::clicked, this, [this] {
        model_.previous();
        act(PaStep::Continue);
    });
    // textEdited comes from the user's edits only, not from setText(), so refresh() and
    // answerEdited() can write the box without calling back here.
    connect(answer_, &QLineEdit::textEdited, this, &PairedAssociatesDialog::answerEdited);
    setTabOrder(correct_, incorrect_);
    setTabOrder(incorrect_, previous_);
    setTabOrder(previous_, next_);
    setTabOrder(next_, answer_);
    refresh();
}

// Serves both as the widget's place and as the size in the picture lookup; if the two differed,
// the picture would be read again at another size. It spans 180 to 360 down, 15 above the buttons.
QRect PairedAssociatesDialog::stimulusRect() const { return QRect(H(140), V(180), H(360), V(180)); }

// The top is 230 + 45 + 45 + 55 = 375, the button row of the text edition too, and the height 40
// ends it at 415, clear of Previous and Next at 440.
QRect PairedAssociatesDialog::correctRect() const {
    return QRect(H(110), V(230) + V(45) + V(45) + V(55), H(170), V(40));
}

QRect PairedAssociatesDialog::incorrectRect() const {
    return QRect(H(360), V(230) + V(45) + V(45) + V(55), H(170), V(40));
}

// Every stimulus and both button pictures, read at their sizes before the
// dialog is shown; what failed is told once.
void PairedAssociatesDialog::prepare() {
    if (!model_.pictureEdition()) return;
    layoutControls();
    for (const std::string& name : model_.stimuli())
        pictures_.get(name, stimulusRect().size(), PictureMode::Fit);
    pictures_.get(model_.correctCaption(), correctRect().size(), PictureMode::Stretch);
    pictures_.get(model_.incorrectCaption(), incorrectRect().size(), PictureMode::Stretch);
    // Comes after all the reads above, so one call reports every failure among them.
    pictures_.warnFailures(parentWidget());
    refresh();
}

void PairedAssociatesDialog::layoutPictures() {
    for (QWidget* w : std::initializer_list<QWidget*>{stimulusLabel_, expectedLabel_, recordedLabel_,
                                                      stimulus_, expected_, answer_})
        w->hide();
    place(title_, QRect(0, 0, width(), V(50)), 1, QString());
    place(instruction_, QRect(0, V(50), width(), V(180)), 2, QString());
    place(picture_, stimulusRect(), 2);
    place(correct_, correctRect(), 2, QString());
    place(incorrect_, incorrectRect(), 2, QString());
    // The button keeps a pointer into pictures_, not a copy, so the set's entry must stay in place
    // while the button shows it.
    static_cast<PictureButton*>(correct_)->setPicture(
        &pictures_.get(model_.correctCaption(), correctRect().size(), PictureMode::Stretch));
    static_cast<PictureButton*>(incorrect_)->setPicture(
        &pictures_.get(model_.incorrectCaption(), incorrectRect().size(), PictureMode::Stretch));
    place(previous_, QRect(H(10), V(440), H(140), V(30)), 2, fromWin1252(model_.previousCaption()));
    place(next_, QRect(H(490), V(440), H(140), V(30)), 2, fromWin1252(model_.nextCaption()));
    refresh();
}

void PairedAssociatesDialog::layoutControls() {
    if (model_.pictureEdition()) {
        layoutPictures();
        return;
    }
    // Rows 40 high start at 230, 275 and 320, leaving gaps of 5; the buttons run from 375 to 425.
    const int row1 = V(230), row2 = V(230) + V(45), row3 = V(230) + V(45) + V(45);
    const int buttons = row3 + V(55);
    place(title_, QRect(0, 0, width(), V(50)), 1, fromWin1252(model_.title()));
    place(instruction_, QRect(0, V(50), width(), V(180)), 2, fromWin1252(model_.instruction()));
    place(stimulusLabel_, QRect(0, row1, H(310), V(40)), 2, fromWin1252(model_.stimulusLabel()));
    place(expectedLabel_, QRect(0, row2, H(310), V(40)), 2, fromWin1252(model_.expectedLabel()));
    place(recordedLabel_, QRect(0, row3, H(310), V(40)), 2, fromWin1252(model_.recordedLabel()));
    place(stimulus_, QRect(H(330), row1, H(230), V(40)), 3);
    place(expected_, QRect(H(330), row2, H(230), V(40)), 3);
    place(answer_, QRect(H(330), row3, H(230), V(40)), 3);
    place(correct_, QRect(H(110), buttons, H(170), V(40) + V(10)), 2, fromWin1252(model_.correctCaption()));
    place(incorrect_, QRect(H(360), buttons, H(170), V(40) + V(10)), 2,
          fromWin1252(model_.incorrectCaption()));
    place(previous_, QRect(H(10), V(440), H(140), V(30)), 2, fromWin1252(model_.previousCaption()));
    place(next_, QRect(H(490), V(440), H(140), V(30)), 2, fromWin1252(model_.nextCaption()));
    refresh();
}

void PairedAssociatesDialog::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    // Only the first show sets the focus; a later one leaves it where the examiner had it.
    if (!focusSet_) {
        focusSet_ = true;
        correct_->setFocus();
    }
}

void PairedAssociatesDialog::refresh() {
    if (picture_)
        picture_->setPicture(&pictures_.get(model_.stimulus(), stimulusRect().size(), PictureMode::Fit));
    stimulus_->setText(fromWin1252(model_.stimulus()));
    expected_->setText(fromWin1252(model_.expected()));
    const QString answer = fromWin1252(model_.answerText());
    // setText() moves the cursor to the end, so an unchanged answer is left alone.
    if (answer_->text() != answer) answer_->setText(answer);
    answer_->setReadOnly(!model_.answerEditable());
}

// The text is converted to Windows-1252 and stored, then the box is rewritten from the model, so
// it shows what was kept rather than what was typed. The cursor is put back because setText()
// moves it to the end.
void PairedAssociatesDialog::answerEdited(const QString& text) {
    const int cursor = answer_->cursorPosition();
    model_.setAnswerText(toWin1252(text));
    answer_->setText(fromWin1252(model_.answerText()));
    answer_->setCursorPosition(cursor);
}

// Callers run the model's action before this, so the focus request read here belongs to that
// action.
void PairedAssociatesDialog::act(PaStep step) {
    switch (model_.takeFocusRequest()) {
    case PaFocus::AnswerBox:
        // The focus is noted before it moves, for a later Restore. refresh() comes before
        // setFocus() so that the box already has its new read-only state when the cursor enters
        // it.
        focusBeforeIncorrect_ = focusWidget();
        refresh();
        answer_->setFocus();
        break;
    case PaFocus::Restore:
        // The pointer is a QPointer and turns null if its widget is destroyed, in which case the
        // focus stays where it is.
        if (focusBeforeIncorrect_) focusBeforeIncorrect_->setFocus();
        focusBeforeIncorrect_.clear();
        break;
    case PaFocus::None: break;
    }
    refresh();
    if (step == PaStep::Finished) finish(ScreenResult::Ok);
}

// A held key counts once, since repeats are skipped. Letters that an editable answer box accepts
// do not reach the dialog; for those that do, the model is told whether the focus is in the box
// and decides. A character outside Latin-1 becomes 0 and matches no letter. Whatever is not
// handled goes on to the base class.
void PairedAssociatesDialog::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (!event->isAutoRepeat() && text.size() == 1 && event->key() != Qt::Key_Escape) {
        const char letter = text.at(0).toLatin1();
        if (letter == 'c' || letter == 'C' || letter == 'i' || letter == 'I') {
            // The picture edition has no answer box to type into.
            const auto result =
                model_.key(letter, !model_.pictureEdition() && focusWidget() == answer_);
            if (result.handled) {
                act(result.step);
                return;
            }
        }
    }
    TestScreenDialog::keyPressEvent(event);
}

}  // namespace torv::ui
