// "Preferences": how printed chart lines are drawn and where the automatic
// backup goes.
#pragma once

#include <QDialog>
#include <string>

#include "platform/Ports.h"

class QLineEdit;
class QRadioButton;

namespace torv::ui {

class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    PreferencesDialog(Settings& settings, std::string documentsFolder, Ui& ui,
                      QWidget* parent = nullptr);

    void accept() override;

private:
    Settings& settings_;
    Ui& ui_;
    QRadioButton* solid_;
    QRadioButton* dashed_;
    QLineEdit* backupFolder_;
};

}  // namespace torv::ui
