// The frame of the program's dialogs with a fixed layout, set in one place:
// a title bar with a close button only and a size the user cannot change, as
// desktop dialogs have. Dialogs whose content can grow (the print preview,
// the platform's file and print dialogs) keep their own frames.
#pragma once

#include <Qt>

class QDialog;
class QRect;
class QSize;
class QWidget;

namespace torv::ui {

// The window flags of a fixed dialog; `onTop` for those over the test screens.
Qt::WindowFlags fixedDialogFlags(bool onTop = false);

// Gives `dialog` those flags (keeping a stay-on-top it already has) and makes
// its layout hold it at its size hint. Call before the dialog is first shown.
void makeFixedDialog(QDialog* dialog);

// Message boxes owned by `dialog` are placed beside it, below it or above it
// where the screen has no room below, never over it: the examiner sees the
// field the box refers to.
void keepMessageBoxesClear(QWidget* dialog);
bool keepsMessageBoxesClear(const QWidget* dialog);

// Where a box of `boxSize` (frame included) goes beside `owner`'s frame on a
// screen of `available` geometry: centred under it, or above it when there
// is no room below, moved inside the screen.
QRect placeBeside(const QRect& owner, const QSize& boxSize, const QRect& available);

}  // namespace torv::ui
