#include "app/ui/Artwork.h"

#include <QResource>
#include <QSysInfo>
#include <QtEndian>
#include <cstring>

namespace torv::ui {

namespace {

// Width, height, then premultiplied B, G, R, A bytes: the memory of a
// premultiplied ARGB32 image on a little-endian machine.
QImage rawTwin(const QString& pngResource) {
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || !pngResource.endsWith(QLatin1String(".png")))
        return {};
    QResource resource(pngResource.chopped(4) + QLatin1String(".argb"));
    if (!resource.isValid()) return {};
    const QByteArray data = resource.uncompressedData();
    if (data.size() < 8) return {};
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint32 width = qFromLittleEndian<quint32>(bytes);
    const quint32 height = qFromLittleEndian<quint32>(bytes + 4);
    constexpr quint32 kLargest = 4096;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
        static_cast<quint64>(data.size()) != 8 + 4ull * width * height)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    const std::size_t row = 4u * width;
    quint32 alphas = 0xff000000u;
    for (quint32 y = 0; y < height; ++y) {
        const uchar* source = bytes + 8 + y * row;
        std::memcpy(image.scanLine(static_cast<int>(y)), source, row);
        for (std::size_t x = 0; x < row; x += 4) {
            quint32 pixel;
            std::memcpy(&pixel, source + x, 4);
            alphas &= pixel;
        }
    }
    // An opaque picture is drawn by copying instead of blending.
    if ((alphas >> 24) == 0xffu) image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace

QImage artworkImage(const QString& pngResource) {
    QImage image = rawTwin(pngResource);
    if (image.isNull()) image.load(pngResource);
    return image;
}

QPixmap artworkPixmap(const QString& pngResource) {
    return QPixmap::fromImage(artworkImage(pngResource), Qt::NoFormatConversion);
}

QIcon artworkIcon(const QString& pngResource) {
    const QPixmap pixmap = artworkPixmap(pngResource);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon programIcon() {
    QIcon icon;
    for (const char* name : {":/torv/torv.png", ":/torv/torv-32.png"}) {
        const QPixmap pixmap = artworkPixmap(QString::fromLatin1(name));
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace torv::ui
