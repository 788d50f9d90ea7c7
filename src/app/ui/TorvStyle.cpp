/*
 * Repaints parts of the platform style in flat colours mixed beforehand, and hands everything else
 * to the base style. Group box frames, scroll bars and header sections are drawn here only when
 * the base is fusion, since they follow its geometry; toolbars and their overflow icons are
 * handled over any base. The drawing helpers take their colours ready made, mostly from towards(),
 * and put back any painter state they change. installTorvStyle() sets the style for the whole
 * application.
 */
#include "app/ui/TorvStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace torv::ui {

namespace {

// Draws through clip stripes across `rect`'s length, each inside the clip
// the painter already has.
template <class Draw>
void striped(QPainter* painter, const QRect& rect, Qt::Orientation along, Draw draw) {
    // `draw` runs once per stripe, so it must paint the same picture each time and leave the
    // cutting to the clip. A bar of two and a half stripes is drawn three times. Short bars and
    // painters that are not raster get a single plain call.
    const int length = along == Qt::Horizontal ? rect.width() : rect.height();
    if (length < TorvStyle::kStripe || painter->paintEngine()->type() != QPaintEngine::Raster) {
        draw();
        return;
    }
    for (int at = 0; at < length; at += TorvStyle::kStripe) {
        const QRect stripe = along == Qt::Horizontal
                                 ? QRect(rect.left() + at, rect.top(), TorvStyle::kStripe, rect.height())
                                 : QRect(rect.left(), rect.top() + at, rect.width(), TorvStyle::kStripe);
        // Restoring after each stripe brings back the caller's clip. Without it the next stripe
        // would be intersected with the last one, which it does not overlap, and nothing more
        // would show.
        painter->save();
        painter->setClipRect(stripe, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        draw();
        painter->restore();
    }
}

// `a` moved a fifth of the way to `b`, channel by channel: an opaque stand-in
// for `b` laid over `a` at a fifth of its strength.
QColor towards(const QColor& a, const QColor& b, int fifths = 1) {
    // The 2 added before dividing by 5 rounds to the nearest value: from 240 to 117 by one fifth
    // is (960 + 117 + 2) / 5 = 215, by two fifths (720 + 234 + 2) / 5 = 191. `fifths` must stay
    // within 0 (all `a`) and 5 (all `b`), or a channel can leave 0 to 255. Alpha is dropped, so
    // the result is opaque.
    auto mix = [fifths](int x, int y) { return (x * (5 - fifths) + y * fifths + 2) / 5; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// A rectangle with its four corner pixels left out, outlined in `line`.
void squaredOffBox(QPainter* painter, const QRect& r, const QColor& fill, const QColor& line) {
    // Under three pixels either way there is no inside left to fill, so the whole box takes the
    // line colour.
    if (r.width() < 3 || r.height() < 3) {
        painter->fillRect(r, line);
        return;
    }
    // The sides stop one pixel short of each end, so the corner pixels keep what was painted
    // before. A 3 by 3 box comes out as a plus sign: one pixel of `fill` with four of `line`
    // around it.
    painter->fillRect(r.adjusted(1, 1, -1, -1), fill);
    painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 1), line);
    painter->fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), line);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), line);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), line);
}

// A small solid triangle centred in `r`, pointing to `towardsEnd` along the bar.
void arrow(QPainter* painter, const QRect& r, Qt::Orientation along, bool towardsEnd, bool rightToLeft,
           const QColor& color) {
    const int side = std::min(r.width(), r.height());
    if (side < 5) return;
    // Measured from the centre, so the triangle is 0.44 of `side` across and 0.28 deep: about 7 by
    // 4.5 pixels for a side of 16.
    const qreal half = side * 0.22, depth = side * 0.14;
    QPointF points[3];
    const QPointF c = QRectF(r).center();
    if (along == Qt::Vertical) {
        const qreal tip = towardsEnd ? depth : -depth;
        points[0] = {c.x() - half, c.y() - tip};
        points[1] = {c.x() + half, c.y() - tip};
        points[2] = {c.x(), c.y() + tip};
    } else {
        // The end of a right-to-left bar is on its left, so the two flags cancel out when both are
        // set. A positive `tip` points right, or down in the vertical case, as y grows downwards.
        const qreal tip = (towardsEnd != rightToLeft) ? depth : -depth;
        points[0] = {c.x() - tip, c.y() - half};
        points[1] = {c.x() - tip, c.y() + half};
        points[2] = {c.x() + tip, c.y()};
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPolygon(points, 3);
    painter->restore();
}

// The overflow button's double chevron, pointing along the bar, in the
// palette's text colour.
class ChevronIconEngine : public QIconEngine {
public:
    ChevronIconEngine(Qt::Orientation along, bool rightToLeft) : along_(along), rightToLeft_(rightToLeft) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // Read at each paint rather than kept, so an icon made earlier follows a later change of
        // palette.
        const QPalette palette = QApplication::palette();
        QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                     QPalette::ButtonText);
        const qreal side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(rect).center());
        // The chevrons are laid out once, pointing right, around the origin. A quarter turn makes
        // them point down; mirroring matters only along a horizontal bar.
        if (along_ == Qt::Vertical) painter->rotate(90);
        else if (rightToLeft_) painter->scale(-1, 1);
        QPen pen(color, std::max<qreal>(1.0, side / 10.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        const qreal h = side * 0.22, w = side * 0.18;
        // For a side of 16 the two chevrons start at x = -3.2 and 0.8 and are 2.88 wide, so the
        // pair reaches from -3.2 to 3.68, close to centred.
        for (const qreal x : {-side * 0.2, side * 0.05}) {
            const QPointF points[] = {{x, -h}, {x + w, 0}, {x, h}};
            painter->drawPolyline(points, 3);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // A new image holds undefined pixels; it has to be cleared to transparent before the
        // chevrons are painted on it.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return {};
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        // The painter must let go of the image before its data is moved into the pixmap.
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
        // The option knows the direction best; without one the widget decides, and without either
        // the application.
        const Qt::LayoutDirection direction =
            option ? option->direction : widget ? widget->layoutDirection() : QApplication::layoutDirection();
        // The icon takes ownership of the engine.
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
    // Room for the title is kept when the box has one or can be checked, and also when the widget
    // is no QGroupBox and its title is unknown. Only an untitled, uncheckable box has its frame
    // right under the margin. With a text height of 16 and a smaller indicator, `top` is 19 and
    // the frame of a 200 by 100 box runs from (1, 20) to (198, 98).
    int top = kTopMargin;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
    const QRect frame = option->rect.adjusted(1, top + 1, -1, -1);
    if (frame.width() < 4 || frame.height() < 4) return;
    const QColor line = towards(option->palette.color(QPalette::Window), QColor(0x75, 0x75, 0x75));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(line);
    const int l = frame.left(), r = frame.right(), t = frame.top(), b = frame.bottom();
    // Each side starts two pixels from the corner, and a single point fills the gap diagonally.
    // With the frame's corner at (1, 20) the top side starts at (3, 20), the left one at (1, 22),
    // and the point is (2, 21).
    const QLine sides[] = {{l + 2, t, r - 2, t}, {l + 2, b, r - 2, b}, {l, t + 2, l, b - 2}, {r, t + 2, r, b - 2}};
    painter->drawLines(sides, 4);
    const QPoint corners[] = {{l + 1, t + 1}, {r - 1, t + 1}, {l + 1, b - 1}, {r - 1, b - 1}};
    painter->drawPoints(corners, 4);
    painter->restore();
}

void TorvStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // The cast gives null for a missing option or one of another kind, so such calls also end up
    // with the base style.
    if (control != CC_ScrollBar || !bar || !painter || baseStyle()->name() != QLatin1String("fusion")) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QPalette& palette = bar->palette;
    const bool enabled = bar->state & State_Enabled;
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QColor window = palette.color(group, QPalette::Window);
    const QColor outline = window.darker(140);
    const QColor groove = towards(window, palette.color(group, QPalette::Base), 2);
    const QColor edge = towards(groove, outline, 2);
    const QColor button = palette.color(group, QPalette::Button);
    const QColor text = palette.color(group, QPalette::ButtonText);
    const Qt::Orientation along = bar->orientation;
    const bool rightToLeft = bar->direction == Qt::RightToLeft;
    // Asks the style for the geometry instead of working it out, so the parts are drawn where the
    // style places them for the mouse.
    auto part = [&](SubControl sub) { return subControlRect(CC_ScrollBar, bar, sub, widget); };
    auto shade = [&](SubControl sub) {
        if (!enabled) return button;
        // Pressed is tested before hovered, because a pressed part is usually under the mouse as
        // well. Only the active part changes shade, and a disabled bar shows neither state.
        if ((bar->activeSubControls & sub) && (bar->state & State_Sunken)) return button.darker(112);
        if ((bar->activeSubControls & sub) && (bar->state & State_MouseOver)) return button.lighter(104);
        return button;
    };

    painter->save();
    // Narrows the caller's clip and never widens it, so a partial repaint stays inside its region.
    painter->setClipRect(bar->rect, Qt::IntersectClip);
    painter->fillRect(bar->rect, groove);
    // The line that parts the bar from what it scrolls.
    if (along == Qt::Vertical)
        painter->fillRect(QRect(rightToLeft ? bar->rect.right() : bar->rect.left(), bar->rect.top(), 1,
                                bar->rect.height()),
                          edge);
    else
        painter->fillRect(QRect(bar->rect.left(), bar->rect.top(), bar->rect.width(), 1), edge);

    for (const SubControl sub : {SC_ScrollBarSubLine, SC_ScrollBarAddLine}) {
        if (!(bar->subControls & sub)) continue;
        const QRect r = part(sub);
        if (r.isEmpty()) continue;
        squaredOffBox(painter, r.adjusted(1, 1, -1, -1), shade(sub), edge);
        // Only the arrow is greyed at the end of the range; its button keeps its shade. With a
        // range of 0 to 100 and the value at 0, the first arrow is grey and the second is not.
        // When minimum and maximum are equal both are grey.
        const bool disabledEnd = sub == SC_ScrollBarSubLine ? bar->sliderValue <= bar->minimum
                                                            : bar->sliderValue >= bar->maximum;
        arrow(painter, r, along, sub == SC_ScrollBarAddLine, rightToLeft,
              disabledEnd ? palette.color(QPalette::Disabled, QPalette::ButtonText) : text);
    }
    // With nothing to scroll there is no slider, just the groove. Its box has the darker
    // `outline`, where the line buttons have the softer `edge`.
    if ((bar->subControls & SC_ScrollBarSlider) && bar->maximum > bar->minimum) {
        const QRect r = part(SC_ScrollBarSlider);
        if (!r.isEmpty()) squaredOffBox(painter, r.adjusted(1, 1, -1, -1), shade(SC_ScrollBarSlider), outline);
    }
    painter->restore();
}

void TorvStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    if (element == CE_ToolBar && option && painter) {
        const bool horizontal = option->state & State_Horizontal;
        // Calls the base class by name: a plain drawControl() would come back to this branch
        // without end.
        striped(painter, option->rect, horizontal ? Qt::Horizontal : Qt::Vertical,
                [&] { QProxyStyle::drawControl(element, option, painter, widget); });
        return;
    }
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element == CE_HeaderSection && header && painter && baseStyle()->name() == QLatin1String("fusion")) {
        // Flat, in opaque colours: the platform style's half-transparent top
        // line of a wide header is blended on the thread pool.
        const QRect r = header->rect;
        const QPalette::ColorGroup group = header->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
        QColor fill = header->palette.color(group, QPalette::Button);
        // Sunken wins over checked, so pressing a section that is already on still shows.
        if (header->state & State_Sunken) fill = fill.darker(110);
        else if (header->state & State_On) fill = fill.darker(104);
        const QColor outline = header->palette.color(group, QPalette::Window).darker(140);
        painter->fillRect(r, fill);
        if (header->orientation == Qt::Horizontal) {
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), outline);
            // No separator after the last section or a lone one. The others get a line two pixels
            // short at both ends: 16 pixels in a section 20 high. Below a height of 4 the length
            // is held at 0 and nothing is drawn. Read right to left, the next section is on the
            // left, so the line moves there.
            if (header->position != QStyleOptionHeader::End && header->position != QStyleOptionHeader::OnlyOneSection)
                painter->fillRect(QRect(header->direction == Qt::RightToLeft ? r.left() : r.right(), r.top() + 2, 1,
                                        std::max(0, r.height() - 4)),
                                  towards(fill, outline, 3));
        } else {
            // A vertical header turns this round: the full outline is on the side facing the
            // cells, the shortened separator at the bottom.
            painter->fillRect(QRect(header->direction == Qt::RightToLeft ? r.left() : r.right(), r.top(), 1,
                                    r.height()),
                              outline);
            if (header->position != QStyleOptionHeader::End && header->position != QStyleOptionHeader::OnlyOneSection)
                painter->fillRect(QRect(r.left() + 2, r.bottom(), std::max(0, r.width() - 4), 1),
                                  towards(fill, outline, 3));
        }
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void installTorvStyle() {
    // A second call would otherwise wrap the style in itself, by name.
    if (qobject_cast<TorvStyle*>(QApplication::style())) return;
    // Passes the name, not the running style object, because setStyle() deletes the application
    // style it replaces. It also takes ownership of the new one.
    QApplication::setStyle(new TorvStyle(QApplication::style()->name()));
}

}  // namespace torv::ui
