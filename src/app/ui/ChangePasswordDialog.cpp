/*
 * Asks for the old password and twice for the new one, and leaves the decision to
 * changePasswordOk. The constructor wires OK to this class's accept, which closes the dialog only
 * on success; Cancel goes straight to QDialog::reject and changes nothing.
 */
#include "app/ui/ChangePasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/PasswordRules.h"
#include "platform/ui/DialogFrame.h"

namespace torv::ui {

// The Ui is kept by reference and must outlive the dialog.
ChangePasswordDialog::ChangePasswordDialog(std::string dataFolder, Ui& ui, QWidget* parent)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), ui_(ui) {
    setWindowTitle(QStringLiteral("Change Password"));
    auto passwordEdit = [this](const char* id) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(id));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(200);
        return edit;
    };
    old_ = passwordEdit("1005");
    new_ = passwordEdit("1006");
    confirm_ = passwordEdit("1007");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Old Password:"), old_);
    form->addRow(QStringLiteral("New Password:"), new_);
    form->addRow(QStringLiteral("Confirm New Password:"), confirm_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    makeFixedDialog(this);
    keepMessageBoxesClear(this);
    old_->setFocus();
}

// Overrides QDialog's accept so that a refused change shows its message and returns without
// closing. The base version is called only once the outcome is accepted.
void ChangePasswordDialog::accept() {
    // toStdString yields UTF-8, so the three texts are passed on in that encoding whatever the
    // system's own is.
    const PasswordOutcome outcome =
        changePasswordOk(dataFolder_, old_->text().toStdString(), new_->text().toStdString(),
                         confirm_->text().toStdString(), &ui_);
    if (outcome.accepted) {
        QDialog::accept();
        return;
    }
    // The fields stay as typed so the examiner can correct one of them.
    ui_.message(outcome.message, outcome.caption, outcome.icon, Buttons::Ok);
}

}  // namespace torv::ui
