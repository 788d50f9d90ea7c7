#include "platform/ui/DialogFrame.h"

#include <QDialog>
#include <QLayout>
#include <QMessageBox>
#include <QRect>
#include <algorithm>

namespace torv::ui {

namespace {

constexpr char kKeepBoxesClear[] = "torvKeepMessageBoxesClear";
// Space between the owner's frame and the box's.
constexpr int kGap = 8;

}  // namespace

Qt::WindowFlags fixedDialogFlags(bool onTop) {
    // Without CustomizeWindowHint the platform adds its default buttons back;
    // the fixed-size hint gives the thin dialog border where there is one.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (onTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void makeFixedDialog(QDialog* dialog) {
    dialog->setWindowFlags(fixedDialogFlags(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)));
    // A message box sizes itself to its text (and fixes that size) as it is
    // shown; a layout constraint would fight it.
    if (qobject_cast<QMessageBox*>(dialog)) return;
    if (QLayout* layout = dialog->layout()) layout->setSizeConstraint(QLayout::SetFixedSize);
}

void keepMessageBoxesClear(QWidget* dialog) { dialog->setProperty(kKeepBoxesClear, true); }

bool keepsMessageBoxesClear(const QWidget* dialog) {
    return dialog && dialog->property(kKeepBoxesClear).toBool();
}

QRect placeBeside(const QRect& owner, const QSize& boxSize, const QRect& available) {
    QRect box(QPoint(0, 0), boxSize);
    box.moveLeft(owner.center().x() - boxSize.width() / 2);
    if (owner.bottom() + kGap + boxSize.height() <= available.bottom())
        box.moveTop(owner.bottom() + 1 + kGap);
    else
        box.moveBottom(owner.top() - 1 - kGap);
    // Inside the screen; a screen too small for both keeps the box's top left.
    box.moveLeft(std::max(available.left(), std::min(box.left(), available.right() + 1 - box.width())));
    box.moveTop(std::max(available.top(), std::min(box.top(), available.bottom() + 1 - box.height())));
    return box;
}

}  // namespace torv::ui
