// The background picture of every test screen: a pale blue, cloud-like
// texture of 1280 x 1040 pixels made by our own code, stretched once to the
// screen size and shared by all screens for the rest of the run.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace torv::ui {

// The picture at its own size (24-bit RGB), the same on every run.
const QImage& backgroundPicture();
// The picture stretched smoothly to `size`; made on the first request and
// kept (a request for another size replaces the kept copy).
const QPixmap& stretchedBackground(QSize size);

}  // namespace torv::ui
