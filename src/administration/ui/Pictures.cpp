/*
 * Reads the test's pictures scaled to the box they will fill, and keeps them for drawing.
 * PictureSet::get() calls loadPicture() on the first request and answers later ones from its map.
 * A picture that fails stays in the map with its path, from which warnFailures() builds its
 * messages. drawPicture() then paints the image without scaling it again.
 */
#include "administration/ui/Pictures.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <tuple>

#include "administration/PictureGeometry.h"
#include "administration/VersionCatalog.h"
#include "administration/ui/ScreenPasswordDialog.h"
#include "platform/ui/QtText.h"
#include "platform/Numbers.h"

namespace torv::ui {

QString picturePath(const std::string& dataFolder, const std::string& name) {
    return QString::fromLocal8Bit(contentPath(dataFolder, "Images\\" + name).c_str());
}

namespace {

PixelRect rectFor(PictureMode mode, QSize box, PixelSize natural) {
    switch (mode) {
        case PictureMode::Fit:
            return fitRect(box.width(), box.height(), natural);
        case PictureMode::Stretch:
            return stretchRect(box.width(), box.height());
        case PictureMode::Presentation:
            return presentationRect(box.width(), box.height(), natural);
    }
    return {};
}

// Adding 0.5 before the cast rounds the screen density to the nearest whole number: 95.6 becomes
// 96.
PixelSize naturalOf(QSize pixels, int dpmX, int dpmY, double dpiX, double dpiY) {
    return naturalSize(himetricOf(pixels.width(), dpmX), himetricOf(pixels.height(), dpmY),
                       static_cast<int>(dpiX + 0.5), static_cast<int>(dpiY + 0.5));
}

}  // namespace

LoadedPicture loadPicture(const std::string& dataFolder, const std::string& name, QSize box,
                          PictureMode mode, double dpiX, double dpiY) {
    LoadedPicture out;
    out.path = picturePath(dataFolder, name);
    QImageReader reader(out.path);
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.isEmpty()) return out;
    // Decoding to a small size must not let through what a full read refuses.
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    // Counts 4 bytes a pixel in 64 bits: 10000 x 10000 needs 400,000,000 bytes and is refused
    // under a limit of 256 MB (268,435,456). A limit of 0 means none.
    if (limit > 0 && static_cast<qint64>(pixels.width()) * pixels.height() * 4 > limit) return out;
    // Where the density is not known before decoding, square dots are
    // assumed, then checked against the picture read.
    PixelRect r = rectFor(mode, box, naturalOf(pixels, 3780, 3780, dpiX, dpiY));
    if (r.width <= 0 || r.height <= 0) return out;
    reader.setScaledSize(QSize(r.width, r.height));
    QImage image = reader.read();
    if (image.isNull()) return out;
    const int dpmX = image.dotsPerMeterX(), dpmY = image.dotsPerMeterY();
    // Unequal densities mean dots that are not square, so the shape worked out above was wrong.
    // The rectangle is recomputed from the original pixel size and the image stretched to it.
    if (dpmX > 0 && dpmY > 0 && dpmX != dpmY) {
        r = rectFor(mode, box, naturalOf(pixels, dpmX, dpmY, dpiX, dpiY));
        if (r.width <= 0 || r.height <= 0) return out;
        image = image.scaled(r.width, r.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    out.image = image;
    out.rect = QRect(r.x, r.y, r.width, r.height);
    return out;
}

// Size and mode are part of the key, so one name can be held at several sizes. Failures are kept
// as well and not tried again.
const LoadedPicture& PictureSet::get(const std::string& name, QSize box, PictureMode mode) {
    const auto key = std::make_tuple(name, box.width(), box.height(), static_cast<int>(mode));
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const double dpiX = screen ? screen->logicalDotsPerInchX() : 96;
        const double dpiY = screen ? screen->logicalDotsPerInchY() : 96;
        it = pictures_.emplace(key, loadPicture(dataFolder_, name, box, mode, dpiX, dpiY)).first;
    }
    return it->second;
}

void PictureSet::warnFailures(QWidget* parent) {
    std::vector<QString> paths;
    // told_ takes only failed paths, so a file that failed at two sizes is reported once, also
    // across calls. The paths are gathered first, so no message is shown while the map is being
    // walked.
    for (const auto& [key, picture] : pictures_)
        if (!picture.ok() && told_.insert(picture.path).second) paths.push_back(picture.path);
    for (const QString& path : paths)
        screenMessage(parent, formatC("Error loading %s", toWin1252(path).c_str()), "TORV",
                      Icon::Warning, Buttons::Ok);
}

void drawPicture(QPainter& painter, const QRect& box, const LoadedPicture& picture,
                 bool whiteFill) {
    if (whiteFill) painter.fillRect(box, Qt::white);
    if (!picture.ok()) return;
    // The picture's rectangle is relative to the box: at (10, 0) in a box at (1, 1) it is drawn at
    // (11, 1).
    painter.drawImage(picture.rect.topLeft() + box.topLeft(), picture.image);
}

}  // namespace torv::ui
