/*
 * Builds a small box with the program icon beside two lines of text and an OK button below.
 */
#include "app/ui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/Artwork.h"
#include "platform/ui/DialogFrame.h"

namespace torv::ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Corvel's TORV"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    // Requests the 32-pixel size, which programIcon() supplies as a picture of its own, so the
    // larger one need not be scaled down.
    icon->setPixmap(programIcon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Corvel's TORV Version 1.3"), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    auto* rights = new QLabel(QStringLiteral("Copyright \u00A9 Corvel and Ostrin"), this);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(rights);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    // The stretch of 1 gives spare width to the text, while the icon's 0 keeps it at its natural
    // width.
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // Comes last, when the layout already holds all its contents.
    makeFixedDialog(this);
}

}  // namespace torv::ui
