// The application's style: the platform's own, with its toolbar background
// drawn in narrow stripes, and the few pictures the platform style would read
// from image files drawn instead.
#pragma once

#include <QProxyStyle>

namespace torv::ui {

// Fusion draws the bevel lines of a main window's toolbar half transparent,
// and the raster engine blends a long run of such pixels on the shared
// thread pool: round trips between threads, far dearer than the lines, in
// the first paint of the main window. Drawn through clip stripes short
// enough to stay on the painting thread, the pixels are the same. Scroll
// bars, inside which Fusion replaces the clip, are drawn by this style in
// opaque colours (in Fusion's geometry), which the engine only copies.
class TorvStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    // Stripe length: the engine splits runs of 96 pixels and more.
    static constexpr int kStripe = 64;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // The first picture read from a file loads every image plug-in the
    // platform has, several milliseconds at start-up for the menu bar's and
    // the toolbar's overflow chevrons and a group box frame. Both are drawn.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Puts TorvStyle over the application's current style, once.
void installTorvStyle();

}  // namespace torv::ui
