/*
 * Guards the password prompt with a file check: accept() first proves the digest can be read, and
 * only then lets the base class judge what was typed. OwnedUi, the other half, forwards message
 * boxes to a parent looked up per call and refreshes to its base.
 */
#include "administration/ui/ScreenPasswordDialog.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/Password.h"
#include "platform/ui/QtText.h"
#include "platform/LockedFile.h"

namespace torv::ui {

// Bases are initialised before members, so PasswordDialog receives dataFolder before the move
// empties it.
ScreenPasswordDialog::ScreenPasswordDialog(const QString& prompt, std::string dataFolder, Ui& ui,
                                           QWidget* parent)
    : PasswordDialog(prompt, dataFolder, ui, parent), dataFolder_(std::move(dataFolder)), ui_(ui) {
    setObjectName(QStringLiteral("ScreenPasswordDialog"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

// Open and read the whole digest first: a missing, locked or short file gets
// the file error box, so a broken file never reads as "Incorrect Password."
bool ScreenPasswordDialog::passwordFileReadable() {
    const std::string path = passwordFilePath(dataFolder_);
    for (;;) {
        LockedFile file;
        // A failed open ends the check without the box below; only a failed read reaches it, and
        // Retry then opens the file afresh.
        if (!OpenWithRetry(file, path, OpenMode::ReadDenyWrite, &ui_)) return false;
        unsigned char digest[16];
        if (file.readAt(0, digest, sizeof digest)) return true;
        file.close();
        if (ui_.message(fileErrorText(OpenError::Other, path), "TORV", Icon::Warning,
                        Buttons::RetryCancel) != Answer::Retry)
            return false;
    }
}

void ScreenPasswordDialog::accept() {
    if (!passwordFileReadable()) {
        reject();
        return;
    }
    PasswordDialog::accept();
}

Answer OwnedUi::message(const std::string& text, const std::string& caption, Icon icon,
                        Buttons buttons) {
    // Calling an empty std::function would throw, so a missing owner gives a null parent instead.
    return screenMessage(owner_ ? owner_() : nullptr, text, caption, icon, buttons);
}

void OwnedUi::refreshAllViews() {
    if (base_) base_->refreshAllViews();
}

}  // namespace torv::ui
