// The raw twins of the program's pictures, which start-up draws in place of
// the PNGs: present for every picture, stored as they are, and the same
// picture as the PNG.
#include <QDirIterator>
#include <QImageReader>
#include <QResource>
#include <QtTest>

#include "app/ui/Artwork.h"

// Walks the program's resources and holds each PNG against the raw image that stands in for it.
// The picture is decoded from the PNG for reference, then compared with what artworkImage()
// returns for the same path in format, size and every pixel. Resources must be registered before
// any lookup, so initTestCase() does that ahead of the tests.
static void initResources() { Q_INIT_RESOURCE(torv); }

class TestArtwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initResources(); }

    void everyPictureHasItsTwin() {
        int pictures = 0;
        for (QDirIterator it(QStringLiteral(":/torv"), QDirIterator::Subdirectories); it.hasNext();) {
            const QString png = it.next();
            if (!png.endsWith(QLatin1String(".png"))) continue;
            ++pictures;
            // Swaps the ending only: ":/torv/a.png" becomes ":/torv/a.argb".
            const QResource twin(png.chopped(4) + QLatin1String(".argb"));
            QVERIFY2(twin.isValid(), qPrintable(png));
            QCOMPARE(twin.compressionAlgorithm(), QResource::NoCompression);

            QImage decoded(png);
            QVERIFY2(!decoded.isNull(), qPrintable(png));
            // Premultiplied, a fully transparent pixel is zero in all channels, so colour hidden
            // in the PNG cannot cause a difference.
            decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
            const QImage raw = torv::ui::artworkImage(png);
            // Opaque pictures come without an alpha channel, to be copied.
            bool opaque = true;
            for (int y = 0; y < decoded.height(); ++y)
                for (int x = 0; x < decoded.width(); ++x) opaque = opaque && qAlpha(decoded.pixel(x, y)) == 255;
            QCOMPARE(raw.format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(raw.size(), decoded.size());
            // Premultiplying may round a channel differently by one.
            for (int y = 0; y < raw.height(); ++y)
                for (int x = 0; x < raw.width(); ++x) {
                    const QRgb a = raw.pixel(x, y), b = decoded.pixel(x, y);
                    // The largest of the four channel differences decides: red 10 against 11
                    // passes, 10 against 12 fails.
                    const int worst = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    if (worst > 1)
                        QFAIL(qPrintable(QStringLiteral("%1 differs at %2,%3").arg(png).arg(x).arg(y)));
                }
        }
        // Without this, a walk that found no PNG would pass with nothing checked.
        QVERIFY(pictures > 0);
    }

    void programIconHasBothSizes() {
        const QList<QSize> sizes = torv::ui::programIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(64, 64)));
        QVERIFY(sizes.contains(QSize(32, 32)));
    }

    void pictureWithoutTwinComesFromNothingElse() {
        // A path that names no picture must give a null image and a null icon.
        QVERIFY(torv::ui::artworkImage(QStringLiteral(":/torv/none.png")).isNull());
        QVERIFY(torv::ui::artworkIcon(QStringLiteral(":/torv/none.png")).isNull());
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
