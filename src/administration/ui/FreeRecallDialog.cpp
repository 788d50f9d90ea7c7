/*
 * Collects the words a person recalls, in a text or a picture edition. The model owns the rows,
 * the entry text and the rules; this class forwards typing, list input and button clicks to it and
 * then redraws the lists and the entry from it. In the picture edition prepare loads the pictures
 * before the dialog is shown. Column headings wait until the window is full screen.
 */
#include "administration/ui/FreeRecallDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "administration/ui/PictureWidgets.h"
#include "administration/ui/RecallListCtrl.h"
#include "administration/ui/ScreenPasswordDialog.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

FreeRecallDialog::FreeRecallDialog(const ScreenEnvironment& env, FreeRecallModel& model,
                                   std::string passwordPrompt, QWidget* parent)
    : TestScreenDialog(env, std::move(passwordPrompt), parent),
      model_(model),
      pictures_(env.dataFolder) {
    setObjectName(QStringLiteral("FreeRecallDialog"));
    title_ = makeLabel(Qt::AlignCenter, false);
    title_->setObjectName(QStringLiteral("title"));
    help_ = makeLabel(Qt::AlignCenter, true);
    help_->setObjectName(QStringLiteral("help"));
    const char* names[3] = {"firstMembers", "secondMembers", "intrusions"};
    for (int i = 0; i < 3; ++i) {
        // The loop index becomes the RecallList value, so the object names and lists_ have to keep
        // the order of that enum.
        auto* l = new RecallListCtrl(static_cast<RecallList>(i), this);
        l->setObjectName(QString::fromLatin1(names[i]));
        connect(l, &RecallListCtrl::rowSelected, this, [this](RecallList which, int row) {
            model_.select(which, row);
        });
        connect(l, &RecallListCtrl::input, this, &FreeRecallDialog::listInput);
        lists_[static_cast<std::size_t>(i)] = l;
        if (model_.pictureEdition())
            l->setPictureSource([this](const std::string& name, QSize box) {
                // The list gets a pointer into pictures_, not a copy, so the cache has to keep the
                // picture while the list uses it.
                return &pictures_.get(name, box, PictureMode::Fit);
            });
    }
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("entry"));
    entry_->setMaxLength(FreeRecallModel::kMaxEntryLength);
    add_ = new QPushButton(this);
    add_->setObjectName(QStringLiteral("add"));
    add_->setDefault(true);
    // The type depends on the edition; prepare relies on the same condition when it casts done_
    // back to PictureButton.
    done_ = model_.pictureEdition() ? new PictureButton(this) : new QPushButton(this);
    done_->setObjectName(QStringLiteral("done"));
    // Add stays the default button, so Enter in the entry adds a word and does not end the recall.
    done_->setAutoDefault(false);
    // The model may alter the typed text, and setText would then put the cursor at the end, so its
    // position is saved and restored. textEdited is not sent for setText, so refreshEntry cannot
    // start this handler again.
    connect(entry_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = entry_->cursorPosition();
        model_.setEntryText(toWin1252(text));
        refreshEntry();
        entry_->setCursorPosition(cursor);
    });
    connect(add_, &QPushButton::clicked, this, &FreeRecallDialog::add);
    connect(done_, &QPushButton::clicked, this, &FreeRecallDialog::done);
    setTabOrder(entry_, add_);
    setTabOrder(add_, done_);
    for (RecallList w : {RecallList::FirstMembers, RecallList::SecondMembers, RecallList::Intrusions})
        refreshList(w);
    refreshEntry();
}

// Shared by layoutControls and prepare, so that Done's picture is loaded at the size the button
// gets.
QRect FreeRecallDialog::doneRect() const { return QRect(H(100), V(440), H(120), V(30)); }

// The target pictures and Done's, read at their sizes before the dialog is
// shown; what failed is told once.
void FreeRecallDialog::prepare() {
    if (!model_.pictureEdition()) return;
    // The lists need their rectangles first, because pictureBox supplies the size at which their
    // pictures are loaded.
    layoutControls();
    for (RecallList w : {RecallList::FirstMembers, RecallList::SecondMembers})
        for (const RecallRow& row : model_.rows(w))
            pictures_.get(row.word, list(w)->pictureBox(), PictureMode::Fit);
    static_cast<PictureButton*>(done_)->setPicture(
        &pictures_.get(model_.doneCaption(), doneRect().size(), PictureMode::Fit));
    // Called after the last load, so failures from both lists and the button are covered. The
    // parent carries the message, as this dialog is not shown yet.
    pictures_.warnFailures(parentWidget());
}

// Called from each layoutControls, but works only once. The layout made by prepare comes before
// the dialog is shown, so the full-screen test keeps widths from being set too early.
void FreeRecallDialog::makeColumns() {
    // Headings and column widths once the dialog has its full-screen size.
    if (columnsMade_ || !isFullScreen()) return;
    columnsMade_ = true;
    for (RecallListCtrl* l : lists_) {
        l->setHeaderLabels({fromWin1252(model_.wordHeading()), fromWin1252(model_.countHeading())});
        // 220 + 80 makes the 300 that layoutControls gives each list as its width, less 5 pixels.
        l->setColumnWidths(H(220) - 5, H(80));
    }
}

void FreeRecallDialog::layoutControls() {
    // Taller lists, from V(10) to V(390), leave no room for a title or help line, so both get
    // empty texts. The entry row moves down to V(400), beside the intrusions.
    if (model_.pictureEdition()) {
        place(title_, QRect(0, 0, width(), V(50)), 1, QString());
        place(list(RecallList::FirstMembers), QRect(H(10), V(10), H(300), V(380)), 4);
        place(list(RecallList::SecondMembers), QRect(H(330), V(10), H(300), V(380)), 4);
        place(list(RecallList::Intrusions), QRect(H(330), V(400), H(300), V(70)), 2);
        place(entry_, QRect(H(10), V(400), H(170), V(30)), 2);
        place(add_, QRect(H(190), V(400), H(120), V(30)), 2, fromWin1252(model_.addCaption()));
        place(help_, QRect(0, V(365), H(320), V(70)), 2, QString());
        place(done_, doneRect(), 2, QString());
        // The title line lies under the lists here.
        title_->lower();
        // The help area, V(365) to V(435), crosses the lists and the entry row, so it must lie
        // beneath them.
        help_->lower();
        makeColumns();
        return;
    }
    place(title_, QRect(0, 0, width(), V(50)), 1, fromWin1252(model_.title()));
    place(list(RecallList::FirstMembers), QRect(H(10), V(50), H(300), V(270)), 4);
    place(list(RecallList::SecondMembers), QRect(H(330), V(50), H(300), V(270)), 4);
    place(list(RecallList::Intrusions), QRect(H(330), V(330), H(300), V(140)), 4);
    place(entry_, QRect(H(10), V(330), H(170), V(30)), 4);
    place(add_, QRect(H(190), V(330), H(120), V(30)), 2, fromWin1252(model_.addCaption()));
    // Here the help line has its own space: the entry row ends at V(360) and Done starts at
    // V(440).
    place(help_, QRect(0, V(365), H(320), V(70)), 2, fromWin1252(model_.helpLine()));
    place(done_, QRect(H(20), V(440), H(280), V(30)), 2, fromWin1252(model_.doneCaption()));
    makeColumns();
}

void FreeRecallDialog::showEvent(QShowEvent* event) {
    TestScreenDialog::showEvent(event);
    if (!focusSet_) {
        focusSet_ = true;
        entry_->setFocus();
    }
    // Lays out again if the earlier layouts came before full screen, so that the columns are made
    // now.
    if (!columnsMade_) layoutControls();
}

void FreeRecallDialog::refreshList(RecallList which) {
    list(which)->showRows(model_.rows(which), model_.selectedRow(which));
}

void FreeRecallDialog::refreshEntry() {
    const QString text = fromWin1252(model_.entryText());
    // Skipped when equal, since setText would move the cursor and clear the selection.
    if (entry_->text() != text) entry_->setText(text);
    add_->setEnabled(model_.addEnabled());
}

// Redraws all three lists before scrolling, so that the row numbers in the result match the rows
// shown. A negative row means that list is not scrolled.
void FreeRecallDialog::showAddResult(const RecallAddResult& result) {
    for (RecallList w : {RecallList::FirstMembers, RecallList::SecondMembers, RecallList::Intrusions})
        refreshList(w);
    if (result.firstRow >= 0) list(RecallList::FirstMembers)->scrollToRow(result.firstRow);
    if (result.secondRow >= 0) list(RecallList::SecondMembers)->scrollToRow(result.secondRow);
    if (result.intrusionRow >= 0) list(RecallList::Intrusions)->scrollToRow(result.intrusionRow);
    refreshEntry();
    if (!result.errorText.empty())
        screenMessage(this, result.errorText, result.errorCaption, Icon::Error, Buttons::Ok);
    // Set after the message box has closed, so the focus ends up in the entry.
    if (result.focusEntry) entry_->setFocus();
}

void FreeRecallDialog::add() {
    if (!model_.addEnabled()) return;
    showAddResult(model_.add());
}

void FreeRecallDialog::done() {
    // Stays false when the model has no question to ask; otherwise only Yes turns it on.
    bool addWord = false;
    if (const auto q = model_.doneQuestion())
        addWord = screenMessage(this, q->text, q->caption, Icon::Question, Buttons::YesNo) == Answer::Yes;
    const RecallAddResult result = model_.finish(addWord);
    if (!result.errorText.empty())
        screenMessage(this, result.errorText, result.errorCaption, Icon::Error, Buttons::Ok);
    // The screen ends with Ok even after an error message; the user is not sent back to the entry.
    finish(ScreenResult::Ok);
}

// The model decides what an input does to the list. If it names a list to focus, that one is
// redrawn too before it takes the focus, so its selected row is current.
void FreeRecallDialog::listInput(RecallList which, RecallInput what) {
    const RecallInputResult result = model_.input(which, what);
    refreshList(which);
    if (result.focus) {
        refreshList(*result.focus);
        list(*result.focus)->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace torv::ui
