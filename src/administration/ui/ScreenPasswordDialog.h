// The administrator password dialog as the test screens show it: a password
// file that cannot be read is reported as a file error with Retry and Cancel
// (Cancel closes the prompt as cancelled), never as a wrong password.
#pragma once

#include <functional>

#include "platform/ui/PasswordDialog.h"
#include "platform/ui/QtPorts.h"

namespace torv::ui {

class ScreenPasswordDialog : public PasswordDialog {
    Q_OBJECT
public:
    ScreenPasswordDialog(const QString& prompt, std::string dataFolder, Ui& ui, QWidget* parent);

    void accept() override;

private:
    bool passwordFileReadable();

    std::string dataFolder_;
    Ui& ui_;
};

// Message boxes parented on the widget `owner()` gives at the moment of the
// box (the test screen or the dialog over it). Refresh goes to `base`.
class OwnedUi final : public Ui {
public:
    OwnedUi(std::function<QWidget*()> owner, Ui* base) : owner_(std::move(owner)), base_(base) {}
    Answer message(const std::string& text, const std::string& caption, Icon icon,
                   Buttons buttons) override;
    void refreshAllViews() override;

private:
    std::function<QWidget*()> owner_;
    Ui* base_;
};

// A modal message box over the test screens, owned by `parent`.
inline Answer screenMessage(QWidget* parent, const std::string& text, const std::string& caption,
                            Icon icon, Buttons buttons) {
    return showMessageBox(parent, text, caption, icon, buttons, true);
}

}  // namespace torv::ui
