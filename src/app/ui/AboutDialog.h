/*
 * Declares the about box, whose whole content its constructor builds.
 */
#pragma once

#include <QDialog>

namespace torv::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace torv::ui
