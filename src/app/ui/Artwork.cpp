/*
 * Loads pictures from the resources, trying the raw pixel form first and decoding the PNG only
 * when that yields a null image. The pixmap and icon functions all build on artworkImage(), so
 * they share this fallback.
 */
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
    // Swaps the last four characters: "a.png" becomes "a.argb".
    QResource resource(pngResource.chopped(4) + QLatin1String(".argb"));
    if (!resource.isValid()) return {};
    const QByteArray data = resource.uncompressedData();
    if (data.size() < 8) return {};
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint32 width = qFromLittleEndian<quint32>(bytes);
    const quint32 height = qFromLittleEndian<quint32>(bytes + 4);
    constexpr quint32 kLargest = 4096;
    // The size must match exactly, so the row copies below cannot read past the data. A 32 by 32
    // picture needs 8 + 4 * 32 * 32 = 4104 bytes.
    if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
        static_cast<quint64>(data.size()) != 8 + 4ull * width * height)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    const std::size_t row = 4u * width;
    for (quint32 y = 0; y < height; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), bytes + 8 + y * row, row);
    // An opaque picture is drawn by copying instead of blending. Two pixels
    // at a time: the scan is most of the picture's loading.
    quint64 alphas = ~quint64{0};
    for (quint32 y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(static_cast<int>(y)));
        quint32 x = 0;
        // ANDing keeps an alpha bit set only if every pixel has it set, so one translucent pixel
        // is enough to clear one.
        for (; x + 1 < width; x += 2) alphas &= line[x] | (quint64{line[x + 1]} << 32);
        // An odd width leaves one pixel over. The upper half is filled with ones so that it cannot
        // clear any bits.
        if (x < width) alphas &= line[x] | (quint64{0xffffffffu} << 32);
    }
    // The mask picks the alpha byte of both halves. When all are 0xff the pixels already suit
    // RGB32, so only the format label changes and nothing is copied.
    if ((alphas & 0xff000000ff000000ull) == 0xff000000ff000000ull) image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace

QImage artworkImage(const QString& pngResource) {
    QImage image = rawTwin(pngResource);
    if (image.isNull()) image.load(pngResource);
    return image;
}

QPixmap artworkPixmap(const QString& pngResource) {
    // Asks Qt to keep the image's format, so the layout chosen above is not converted again.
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
