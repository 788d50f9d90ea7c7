// The moment a frame is on the screen: the paint has been flushed and the
// display server has taken it.
#pragma once

class QWidget;

namespace torv::ui {

// After a repaint() of `widget` (painted and flushed when it returns): one
// round trip to the X server on Qt's own connection, so the server has
// taken the pixels. Nothing to wait for on other platforms.
void waitForFrameOut(QWidget* widget);

}  // namespace torv::ui
