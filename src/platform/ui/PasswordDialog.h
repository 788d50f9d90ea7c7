// "Password": asks for the administrator password; exec() returns Accepted
// only after the correct one was typed.
#pragma once

#include <QDialog>
#include <string>

#include "platform/Ports.h"

class QLineEdit;

namespace torv::ui {

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const QString& prompt, std::string dataFolder, Ui& ui,
                   QWidget* parent = nullptr);

    void accept() override;

private:
    std::string dataFolder_;
    Ui& ui_;
    QLineEdit* password_;
};

}  // namespace torv::ui
