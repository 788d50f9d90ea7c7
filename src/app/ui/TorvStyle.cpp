#include "app/ui/TorvStyle.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

namespace torv::ui {

namespace {

// Draws through clip stripes across `rect`'s length, each inside the clip
// the painter already has.
template <class Draw>
void striped(QPainter* painter, const QRect& rect, Qt::Orientation along, Draw draw) {
    const int length = along == Qt::Horizontal ? rect.width() : rect.height();
    if (length < TorvStyle::kStripe || painter->paintEngine()->type() != QPaintEngine::Raster) {
        draw();
        return;
    }
    for (int at = 0; at < length; at += TorvStyle::kStripe) {
        const QRect stripe = along == Qt::Horizontal
                                 ? QRect(rect.left() + at, rect.top(), TorvStyle::kStripe, rect.height())
                                 : QRect(rect.left(), rect.top() + at, rect.width(), TorvStyle::kStripe);
        painter->save();
        painter->setClipRect(stripe, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        draw();
        painter->restore();
    }
}

}  // namespace

void TorvStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    if (element == CE_ToolBar && option && painter) {
        const bool horizontal = option->state & State_Horizontal;
        striped(painter, option->rect, horizontal ? Qt::Horizontal : Qt::Vertical,
                [&] { QProxyStyle::drawControl(element, option, painter, widget); });
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void installTorvStyle() {
    if (qobject_cast<TorvStyle*>(QApplication::style())) return;
    QApplication::setStyle(new TorvStyle(QApplication::style()->name()));
}

}  // namespace torv::ui
