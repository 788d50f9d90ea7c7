// The application's style: the platform's own, with its toolbar background
// drawn in narrow stripes.
#pragma once

#include <QProxyStyle>

namespace torv::ui {

// Fusion draws the bevel lines of a main window's toolbar half transparent,
// and the raster engine blends a long run of such pixels on the shared
// thread pool: round trips between threads, far dearer than the lines, in
// the first paint of the main window. Drawn through clip stripes short
// enough to stay on the painting thread, the pixels are the same. (Scroll
// bars cannot be drawn so: Fusion replaces the clip inside them.)
class TorvStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    // Stripe length: the engine splits runs of 96 pixels and more.
    static constexpr int kStripe = 64;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

// Puts TorvStyle over the application's current style, once.
void installTorvStyle();

}  // namespace torv::ui
