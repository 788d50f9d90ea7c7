// "Dummy Test Names": edits the neutral test titles of each version.
#pragma once

#include <QDialog>

#include "administration/DummyNamesModel.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace torv {
class Ui;
class VersionCatalog;
}  // namespace torv

namespace torv::ui {

class DummyNamesDialog : public QDialog {
    Q_OBJECT
public:
    DummyNamesDialog(const VersionCatalog& catalog, Ui& ui, QWidget* parent = nullptr);

    const DummyNamesModel& model() const { return model_; }
    void accept() override;

private:
    void showModel();

    DummyNamesModel model_;
    QComboBox* versions_;
    QListWidget* names_;
    QLineEdit* newName_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* ok_;
};

}  // namespace torv::ui
