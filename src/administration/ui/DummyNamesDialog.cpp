/*
 * Edits the dummy names of the chosen version. The model holds the lists, the selection, the edit
 * text and the enabled states; signal handlers pass user actions to it, and showModel copies its
 * state back into the widgets. The constructor builds and connects the widgets first, then opens
 * the model and shows it.
 */
#include "administration/ui/DummyNamesDialog.h"

#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <memory>

#include "administration/DummyNames.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

// The user's collation without regard to case, as the patient list sorts;
// equal names keep byte order, so the order is the same on every run.
DummyNamesModel::NameOrder userCollation() {
    // Shared with the lambda, because the returned order outlives this function.
    auto collator = std::make_shared<QCollator>();
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    return [collator](const std::string& a, const std::string& b) {
        const int order = collator->compare(fromWin1252(a), fromWin1252(b));
        // Names that differ only in case collate as equal; then bytes decide, so "Test" (T is
        // 0x54) comes before "test" (t is 0x74). Only identical names count as equivalent.
        return order != 0 ? order < 0 : a < b;
    };
}

}  // namespace

DummyNamesDialog::DummyNamesDialog(const VersionCatalog& catalog, Ui& ui, QWidget* parent)
    : QDialog(parent), model_(catalog, ui, userCollation()) {
    setWindowTitle(QStringLiteral("Dummy Test Names"));
    versions_ = new QComboBox(this);
    versions_->setObjectName(QStringLiteral("versionList"));
    names_ = new QListWidget(this);
    names_->setObjectName(QStringLiteral("dummyNames"));
    names_->setSelectionMode(QAbstractItemView::SingleSelection);
    newName_ = new QLineEdit(this);
    newName_->setObjectName(QStringLiteral("newName"));
    newName_->setMaxLength(static_cast<int>(kMaxDummyNameLength));
    add_ = new QPushButton(QStringLiteral("Add Name"), this);
    add_->setObjectName(QStringLiteral("addName"));
    // Enter in the edit field adds the name instead of closing the dialog. The other buttons give
    // up autoDefault, so that receiving the focus does not make one of them the default.
    add_->setDefault(true);
    remove_ = new QPushButton(QStringLiteral("Remove Name"), this);
    remove_->setObjectName(QStringLiteral("removeName"));
    remove_->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Version:"), this), 0, 0);
    layout->addWidget(versions_, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Dummy Names:"), this), 1, 0, 1, 3);
    layout->addWidget(names_, 2, 0, 1, 3);
    layout->addWidget(newName_, 3, 0, 1, 2);
    layout->addWidget(add_, 3, 2);
    layout->addWidget(remove_, 4, 2);
    layout->addWidget(buttons, 5, 0, 1, 3);
    setMinimumWidth(380);

    // activated comes only from a choice by the user, not from setCurrentIndex, so showing the
    // model never selects a version again.
    connect(versions_, &QComboBox::activated, this, [this](int index) {
        model_.selectVersion(index);
        showModel();
    });
    connect(names_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.selectName(row);
        remove_->setEnabled(model_.removeEnabled());
    });
    // Typing updates only the model and the Add button; a full showModel would rebuild the name
    // list at each keystroke.
    connect(newName_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setEditText(toWin1252(text));
        add_->setEnabled(model_.addEnabled());
    });
    // Adding may change the list, the selection and the edit text, so everything is shown again.
    // The focus returns to the field for the next name.
    connect(add_, &QPushButton::clicked, this, [this] {
        model_.addName();
        showModel();
        newName_->setFocus();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        model_.removeName();
        showModel();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &DummyNamesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Opened before the version names are read and before showModel asks for the state.
    model_.open();
    {
        const QSignalBlocker block(versions_);
        for (const auto& name : model_.versionNames()) versions_->addItem(fromWin1252(name));
    }
    showModel();
    makeFixedDialog(this);
    newName_->setFocus();
}

// Copies the whole model state into the widgets. Signals are blocked meanwhile: names_->clear()
// would otherwise report row -1 to the model and lose the selection that is read from it just
// afterwards.
void DummyNamesDialog::showModel() {
    {
        const QSignalBlocker blockVersions(versions_);
        const QSignalBlocker blockNames(names_);
        const QSignalBlocker blockEdit(newName_);
        versions_->setCurrentIndex(model_.versionIndex());
        names_->clear();
        for (const auto& name : model_.names()) names_->addItem(fromWin1252(name));
        names_->setCurrentRow(model_.selectedName());
        // setText moves the cursor to the end, so an unchanged text is left alone.
        if (newName_->text() != fromWin1252(model_.editText()))
            newName_->setText(fromWin1252(model_.editText()));
    }
    // The handlers that normally update the buttons were blocked above, so the enabled states are
    // set here.
    versions_->setEnabled(model_.versionListEnabled());
    add_->setEnabled(model_.addEnabled());
    remove_->setEnabled(model_.removeEnabled());
    ok_->setEnabled(model_.okEnabled());
}

void DummyNamesDialog::accept() {
    // Closes also when the save was given up, as Cancel in the error box says.
    model_.accept();
    QDialog::accept();
}

}  // namespace torv::ui
