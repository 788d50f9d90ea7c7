/*
 * Lets the user pick one version from a combo box. The model holds the selection and decides
 * whether OK is enabled; the widgets only pass index changes on to it. OK closes the dialog only
 * if the model accepts.
 */
#include "administration/ui/ChooseVersionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

ChooseVersionDialog::ChooseVersionDialog(const VersionCatalog& catalog, QWidget* parent)
    : QDialog(parent), model_(catalog) {
    setWindowTitle(QStringLiteral("Choose Version"));
    auto* label = new QLabel(QStringLiteral("Choose the version you would like to use:"), this);
    versions_ = new QComboBox(this);
    versions_->setObjectName(QStringLiteral("versionList"));
    for (const auto& name : model_.names()) versions_->addItem(fromWin1252(name));
    versions_->setCurrentIndex(model_.selection());
    versions_->setMinimumWidth(240);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    ok_->setEnabled(model_.okEnabled());
    // Connected after filling: the first addItem makes row 0 current and would otherwise overwrite
    // the model's initial selection. That is also why the OK state is set once by hand above.
    connect(versions_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.select(index);
        ok_->setEnabled(model_.okEnabled());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ChooseVersionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(versions_);
    layout->addWidget(buttons);
    makeFixedDialog(this);
}

void ChooseVersionDialog::accept() {
    // When the model refuses, the base accept is skipped and the dialog stays open.
    if (model_.accept()) QDialog::accept();
}

}  // namespace torv::ui
