// "Change Password": replaces the administrator password after the old one
// was given and the new one typed twice.
#pragma once

#include <QDialog>
#include <string>

#include "platform/Ports.h"

class QLineEdit;

namespace torv::ui {

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(std::string dataFolder, Ui& ui, QWidget* parent = nullptr);

    void accept() override;

private:
    std::string dataFolder_;
    Ui& ui_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
};

}  // namespace torv::ui
