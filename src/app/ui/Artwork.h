// The program's pictures from the resources. Each ":/torv/....png" has a raw
// twin (".argb", written by scripts/make-artwork.py) in the layout the
// painter draws from, so start-up needs neither an image decoder nor the
// image plug-ins; a picture without a usable twin is read from its PNG.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace torv::ui {

// The picture of a ":/torv/....png" resource; null when neither form exists.
QImage artworkImage(const QString& pngResource);
QPixmap artworkPixmap(const QString& pngResource);
QIcon artworkIcon(const QString& pngResource);

// The program icon at its 64- and 32-pixel sizes.
QIcon programIcon();

}  // namespace torv::ui
