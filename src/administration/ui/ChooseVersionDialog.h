// "Choose Version": the version a computerized administration uses.
#pragma once

#include <QDialog>

#include "administration/ChooseVersionModel.h"

class QComboBox;
class QPushButton;

namespace torv {
class VersionCatalog;
}

namespace torv::ui {

class ChooseVersionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChooseVersionDialog(const VersionCatalog& catalog, QWidget* parent = nullptr);

    // The index stored by OK.
    int chosenIndex() const { return model_.selection(); }
    void accept() override;

private:
    ChooseVersionModel model_;
    QComboBox* versions_;
    QPushButton* ok_;
};

}  // namespace torv::ui
