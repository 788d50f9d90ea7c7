/*
 * Shows a modal-style password prompt and stays open until the password is accepted or the user
 * cancels. The OK button leads to accept, which passes the text to passwordDialogOk and acts on
 * the outcome; the rules themselves live there.
 */
#include "platform/ui/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/PasswordRules.h"
#include "platform/ui/DialogFrame.h"

namespace torv::ui {

PasswordDialog::PasswordDialog(const QString& prompt, std::string dataFolder, Ui& ui,
                               QWidget* parent)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), ui_(ui) {
    setWindowTitle(QStringLiteral("Password"));
    auto* promptLabel = new QLabel(prompt, this);
    promptLabel->setObjectName(QStringLiteral("1049"));
    promptLabel->setAlignment(Qt::AlignCenter);
    promptLabel->setWordWrap(true);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("1008"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMinimumWidth(220);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK runs the check first; Cancel goes straight to QDialog::reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(password_);
    layout->addWidget(buttons);
    // Must follow the creation of the layout, because makeFixedDialog sets the size constraint on
    // the layout it finds.
    makeFixedDialog(this);
    keepMessageBoxesClear(this);
    password_->setFocus();
}

void PasswordDialog::accept() {
    // toStdString gives UTF-8, the form passwordDialogOk expects.
    const PasswordOutcome outcome =
        passwordDialogOk(dataFolder_, password_->text().toStdString(), &ui_);
    if (outcome.accepted) {
        // The base call is what closes the dialog; a refused password never reaches it.
        QDialog::accept();
        return;
    }
    ui_.message(outcome.message, outcome.caption, outcome.icon, Buttons::Ok);
    if (outcome.clearPassword) password_->clear();
    password_->setFocus();
}

}  // namespace torv::ui
