/*
 * Paints pictures that the widgets do not own: each keeps only a pointer, so the picture must
 * outlive its use here, and setPicture() repaints only when that pointer changes.
 */
#include "administration/ui/PictureWidgets.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace torv::ui {

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent() has to cover the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureArea::setPicture(const LoadedPicture* picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

void PictureArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (picture_)
        drawPicture(p, rect(), *picture_);
    else
        p.fillRect(rect(), Qt::white);
}

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {}

void PictureButton::setPicture(const LoadedPicture* picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = isDown() ? rect().translated(1, 1) : rect();
    // Fills the unshifted rectangle, so the strip uncovered by a pressed picture is white.
    p.fillRect(rect(), Qt::white);
    if (picture_) drawPicture(p, box, *picture_);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

}  // namespace torv::ui
