#include "app/ui/TorvStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QStyleOption>
#include <QThreadPool>
#include <algorithm>
#include <memory>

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

// The overflow button's double chevron, pointing along the bar, in the
// palette's text colour.
class ChevronIconEngine : public QIconEngine {
public:
    ChevronIconEngine(Qt::Orientation along, bool rightToLeft) : along_(along), rightToLeft_(rightToLeft) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QApplication::palette();
        QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                     QPalette::ButtonText);
        const qreal side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(rect).center());
        if (along_ == Qt::Vertical) painter->rotate(90);
        else if (rightToLeft_) painter->scale(-1, 1);
        QPen pen(color, std::max<qreal>(1.0, side / 10.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        const qreal h = side * 0.22, w = side * 0.18;
        for (const qreal x : {-side * 0.2, side * 0.05}) {
            const QPointF points[] = {{x, -h}, {x + w, 0}, {x, h}};
            painter->drawPolyline(points, 3);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return {};
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    }

    QIconEngine* clone() const override { return new ChevronIconEngine(*this); }

private:
    Qt::Orientation along_;
    bool rightToLeft_;
};

}  // namespace

QIcon TorvStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                              const QWidget* widget) const {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton) {
        const Qt::LayoutDirection direction =
            option ? option->direction : widget ? widget->layoutDirection() : QApplication::layoutDirection();
        return QIcon(new ChevronIconEngine(
            standardIcon == SP_ToolBarHorizontalExtensionButton ? Qt::Horizontal : Qt::Vertical,
            direction == Qt::RightToLeft));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void TorvStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element != PE_FrameGroupBox || !option || !painter || baseStyle()->name() != QLatin1String("fusion")) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The platform style's frame, in its geometry: below the title, a rounded
    // line one pixel in, a fifth of the way from the window colour to grey
    // and drawn opaque, so that no pixel needs blending.
    constexpr int kTopMargin = 3;
    int top = kTopMargin;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
    const QRect frame = option->rect.adjusted(1, top + 1, -1, -1);
    if (frame.width() < 4 || frame.height() < 4) return;
    const QColor window = option->palette.color(QPalette::Window);
    const QColor grey(0x75, 0x75, 0x75);
    auto mix = [](int a, int b) { return (a * 4 + b + 2) / 5; };
    const QColor line(mix(window.red(), grey.red()), mix(window.green(), grey.green()),
                      mix(window.blue(), grey.blue()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(line);
    const int l = frame.left(), r = frame.right(), t = frame.top(), b = frame.bottom();
    const QLine sides[] = {{l + 2, t, r - 2, t}, {l + 2, b, r - 2, b}, {l, t + 2, l, b - 2}, {r, t + 2, r, b - 2}};
    painter->drawLines(sides, 4);
    const QPoint corners[] = {{l + 1, t + 1}, {r - 1, t + 1}, {l + 1, b - 1}, {r - 1, b - 1}};
    painter->drawPoints(corners, 4);
    painter->restore();
}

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

void startPaintThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount() - pool->activeThreadCount();
    if (threads <= 0) return;
    // Each task holds its thread until all are started, so none is reused.
    auto gate = std::make_shared<QSemaphore>();
    for (int i = 0; i < threads; ++i) pool->start([gate] { gate->acquire(); });
    gate->release(threads);
}

void installTorvStyle() {
    if (qobject_cast<TorvStyle*>(QApplication::style())) return;
    QApplication::setStyle(new TorvStyle(QApplication::style()->name()));
}

}  // namespace torv::ui
