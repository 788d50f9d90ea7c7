/*
 * Shows one question with a Yes and a No button over the test screen. A button stores its answer
 * in the caller's model, which must outlive the dialog, and then finishes with Ok; Escape finishes
 * with BrokenOff and leaves the model untouched.
 */
#include "administration/ui/EffortQuestionDialog.h"

#include <QLabel>
#include <QPushButton>

#include "platform/ui/QtText.h"

namespace torv::ui {

EffortQuestionDialog::EffortQuestionDialog(const ScreenEnvironment& env, EffortModel& model, QWidget* parent)
    : TestScreenDialog(env, std::string(), parent), model_(model) {
    setObjectName(QStringLiteral("EffortQuestionDialog"));
    question_ = makeLabel(Qt::AlignHCenter | Qt::AlignTop, true);
    question_->setObjectName(QStringLiteral("question"));
    yes_ = new QPushButton(this);
    yes_->setObjectName(QStringLiteral("yes"));
    no_ = new QPushButton(this);
    no_->setObjectName(QStringLiteral("no"));
    connect(yes_, &QPushButton::clicked, this, [this] {
        model_.yes();
        finish(ScreenResult::Ok);
    });
    connect(no_, &QPushButton::clicked, this, [this] {
        model_.no();
        finish(ScreenResult::Ok);
    });
    setTabOrder(yes_, no_);
}

void EffortQuestionDialog::layoutControls() {
    // The question area runs from V(150) down to the bottom edge, so it includes the button row at
    // V(300).
    place(question_, QRect(H(100), V(150), H(440), height() - V(150)), 2, fromWin1252(model_.question()));
    place(yes_, QRect(H(100), V(300), H(200), V(50)), 2, fromWin1252(model_.yesCaption()));
    place(no_, QRect(H(340), V(300), H(200), V(50)), 2, fromWin1252(model_.noCaption()));
    // The buttons lie over the lower part of the question area.
    yes_->raise();
    no_->raise();
}

void EffortQuestionDialog::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    // Only the first show sets the focus; a later one leaves it where the user moved it.
    if (!focusSet_) {
        focusSet_ = true;
        yes_->setFocus();
    }
}

}  // namespace torv::ui
