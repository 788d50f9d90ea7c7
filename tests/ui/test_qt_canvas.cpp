// The Qt canvas on a QImage: the rectangle convention, the upward text, the
// faces that stand in for the report fonts and the background mode.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <functional>

#include "printing/ReportFonts.h"
#include "printing/ui/QtCanvas.h"

using namespace torv;
using torv::ui::QtCanvas;

namespace {

// Mid grey has a qGray of 128, so it is neither dark() nor white. Untouched page, painted
// background and ink can therefore be counted apart.
constexpr QRgb kGrey = 0xff808080;

// Runs `draw` on a canvas over a fresh filled image and returns the finished pixels. A QCOMPARE
// that fails inside `draw` marks the test as failed but returns only from the lambda, so the
// picture still comes back, with the later drawing calls left out.
QImage drawn(QSize size, QRgb background, const std::function<void(QtCanvas&)>& draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    // 3780 dots per metre x 0.0254 is 96.01, which gives the 96 dpi that the tests also pass to
    // ReportFonts::forSurface. Another value here would put fonts and canvas on different scales.
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    draw(canvas);
    // Painting has to end before the image is handed back, because the painter's own destructor
    // would run only after the return value had been made.
    painter.end();
    return image;
}

// Pure red also counts as dark: qGray weighs 255 red as 255 x 11 / 32 = 87. Callers that want
// black ink only must test the red channel as well.
bool dark(QRgb p) { return qGray(p) < 100; }

// The box around every pixel for which `keep` holds.
QRect extent(const QImage& image, const std::function<bool(QRgb)>& keep) {
    // Starts as a null rectangle, which uniting ignores, so the first hit sets the box. With no
    // hit it stays null and isEmpty() is true.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (keep(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// Counts exact matches, alpha included, so `colour` needs the leading ff and smoothed edge pixels
// do not count. `area` must lie within the image. QRect's bottom() and right() are inclusive,
// hence the <= in the loops.
int count(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

}  // namespace

// Each private slot is a test of its own. They share no members: each builds its fonts and
// pictures afresh, so they can run singly or in any order.
class TestQtCanvas : public QObject {
    Q_OBJECT

private slots:
    // Three rectangles on one white page show that right and bottom are exclusive for an outline,
    // a fill and an inside frame alike: Rect{10, 10, 20, 20} covers pixels 10 to 19.
    void rectanglesCoverLeftToRightMinusOne() {
        const Pen thin = Pen::thin();
        Pen frame = Pen::thin();
        frame.style = PenStyle::InsideFrame;
        frame.width = 4;
        frame.cosmetic = false;
        const Brush red = Brush::solid(Color{255, 0, 0});
        const QImage image = drawn(QSize(100, 100), 0xffffffff, [&](QtCanvas& c) {
            QCOMPARE(c.dpiX(), 96);
            c.rectangle(Rect{10, 10, 20, 20}, &thin, nullptr);
            c.rectangle(Rect{30, 30, 40, 40}, nullptr, &red);
            c.rectangle(Rect{50, 50, 70, 70}, &frame, nullptr);
        });
        // The red test drops the filled square, which dark() alone would take in. What remains
        // runs from the thin outline's first pixel, 10, to the frame's last, 69.
        QCOMPARE(extent(image, [](QRgb p) { return dark(p) && qRed(p) < 100; }).united(QRect(10, 10, 1, 1)),
                 QRect(QPoint(10, 10), QPoint(69, 69)));
        QCOMPARE(extent(image, [](QRgb p) { return p == 0xffff0000; }), QRect(QPoint(30, 30), QPoint(39, 39)));
        // One-pixel outline: the corners 10 and 19 are on it, 15 inside is not.
        QVERIFY(dark(image.pixel(10, 10)) && dark(image.pixel(19, 19)) && dark(image.pixel(19, 10)));
        // Pixel 20 is the rectangle's own right and bottom value, and it must stay white.
        QVERIFY(!dark(image.pixel(20, 20)) && !dark(image.pixel(15, 15)) && !dark(image.pixel(9, 9)));
        // The inside-frame pen stays inside: 50..53 and 66..69.
        QVERIFY(dark(image.pixel(50, 60)) && dark(image.pixel(53, 60)) && dark(image.pixel(69, 60)));
        // A pen 4 wide centred on the edge would spill to 48 and 49. Drawn inside, it leaves 49
        // and 70 white, and the hollow begins at 50 + 4 = 54 and ends at 65.
        QVERIFY(!dark(image.pixel(54, 60)) && !dark(image.pixel(65, 60)) && !dark(image.pixel(49, 60)) &&
                !dark(image.pixel(70, 60)));
    }

    void verticalTextRunsUpFromItsStartWithItsCellRightOfX() {
        const ReportFonts fonts = ReportFonts::forSurface(96, 96);
        int width = 0, height = 0;
        const QImage image = drawn(QSize(120, 160), 0xffffffff, [&](QtCanvas& c) {
            // Measured on the same canvas that draws, so that the limits checked below come from
            // the very metrics used for the text.
            width = c.textWidth(fonts.vertical, "Memory");
            height = c.lineHeight(fonts.vertical);
            c.verticalText(fonts.vertical, "Memory", 40, 140, kBlack);
        });
        const QRect ink = extent(image, dark);
        QVERIFY2(!ink.isEmpty(), "nothing drawn");
        QVERIFY(ink.left() >= 40 && ink.right() < 40 + height);
        QVERIFY(ink.bottom() <= 140 && ink.top() >= 140 - width);
        QVERIFY(ink.height() > 2 * ink.width());  // long along the page's height
        // Reading upwards: a tall letter first and dots after it put the tall
        // letter at the bottom and the dots, on the baseline, above it.
        const QImage dots = drawn(QSize(120, 160), 0xffffffff, [&](QtCanvas& c) {
            c.verticalText(fonts.vertical, "l.....", 40, 140, kBlack);
        });
        const QRect all = extent(dots, dark);
        // Each strip is four rows high: the lowest rows hold the start of the text, the topmost
        // its end. The copies begin at x 0 and keep the full width, so their x values compare
        // directly.
        const QRect low = extent(dots.copy(0, all.bottom() - 3, 120, 4), dark);
        const QRect high = extent(dots.copy(0, all.top(), 120, 4), dark);
        // Turned on its side, the tall letter spreads across the page by its height, while a dot
        // is only a few pixels wide. Text running downwards would swap the two strips.
        QVERIFY2(low.width() > high.width() + 3, qPrintable(QStringLiteral("%1 %2").arg(low.width()).arg(high.width())));
        // The glyphs' tops point left: the dots lie at the right, on the baseline.
        QVERIFY(high.right() >= low.right() - 1);
    }

    void reportFacesResolveToTheInstalledFonts() {
        const ReportFonts fonts = ReportFonts::forSurface(96, 96);
        QCOMPARE(QFontInfo(ui::qtFont(fonts.body)).family(), QStringLiteral("Liberation Sans"));
        // 16 pixels at 96 dpi are 16 x 72 / 96 = 12 points.
        QCOMPARE(QFontInfo(ui::qtFont(fonts.body)).pixelSize(), 16);
        QVERIFY(QFontInfo(ui::qtFont(fonts.bold)).bold());
        const QFont symbols = ui::qtFont(fonts.symbols);
        QCOMPARE(QFontInfo(symbols).family(), QStringLiteral("DejaVu Sans"));
        const QString marks = ui::qtText(fonts.symbols, "\xFC\xFB");
        QCOMPARE(marks, QString::fromUtf8("\u2714\u2718"));
        // inFont asks about this face itself. Without it, a mark borrowed from a fallback font
        // would go unnoticed.
        QVERIFY(QFontMetrics(symbols).inFont(marks[0]));
        QVERIFY(QFontMetrics(symbols).inFont(marks[1]));
        // Other faces get Windows-1252.
        QCOMPARE(ui::qtText(fonts.body, "\xE9\x80"), QString::fromUtf8("\u00e9\u20ac"));
    }

    void opaqueBackgroundPaintsWhiteBehindTextAndHatchesTransparentDoesNot() {
        const ReportFonts fonts = ReportFonts::forSurface(96, 96);
        const Brush hatch = Brush::hatched(Hatch::Cross, kBlack);
        // Draws the same text and hatch under either mode, so any difference between the two
        // images comes from the mode alone.
        auto page = [&](BackgroundMode mode) {
            return drawn(QSize(200, 100), kGrey, [&](QtCanvas& c) {
                c.setBackgroundMode(mode);
                TextBox box;
                box.rect = Rect{0, 0, 100, 40};
                c.text(fonts.body, "Effort", box);
                c.rectangle(Rect{110, 10, 190, 90}, nullptr, &hatch);
            });
        };
        const QImage opaque = page(BackgroundMode::Opaque);
        const QImage transparent = page(BackgroundMode::Transparent);
        // QRect takes width and height where Rect takes right and bottom: 110, 10, 80, 80 is the
        // same area as Rect{110, 10, 190, 90}.
        const QRect text(0, 0, 100, 40), hatched(110, 10, 80, 80);
        QVERIFY(count(opaque, text, 0xffffffff) > 20);
        QVERIFY(count(opaque, hatched, 0xffffffff) > 100);
        QCOMPARE(count(transparent, text, 0xffffffff), 0);
        QCOMPARE(count(transparent, hatched, 0xffffffff), 0);
        // Hatch lines in both: some dark pixels, most of the area not.
        int ink = 0;
        for (int y = hatched.top(); y <= hatched.bottom(); ++y)
            for (int x = hatched.left(); x <= hatched.right(); ++x) ink += dark(transparent.pixel(x, y));
        // The area holds 80 x 80 = 6400 pixels, so the dark ones must number between 201 and 3199.
        QVERIFY(ink > 200 && ink < hatched.width() * hatched.height() / 2);
        // Gaps of a styled pen: white while opaque, untouched while transparent.
        auto dashed = [&](BackgroundMode mode) {
            return drawn(QSize(200, 10), kGrey, [&](QtCanvas& c) {
                c.setBackgroundMode(mode);
                c.line({0, 5}, {200, 5}, Pen::thin(kBlack, PenStyle::Dash));
            });
        };
        QVERIFY(count(dashed(BackgroundMode::Opaque), QRect(0, 5, 200, 1), 0xffffffff) > 20);
        QCOMPARE(count(dashed(BackgroundMode::Transparent), QRect(0, 5, 200, 1), 0xffffffff), 0);
        QVERIFY(count(dashed(BackgroundMode::Transparent), QRect(0, 5, 200, 1), kGrey) > 20);
        // Each page starts opaque again.
        const QImage restarted = drawn(QSize(100, 40), kGrey, [&](QtCanvas& c) {
            c.setBackgroundMode(BackgroundMode::Transparent);
            // The mode is set to transparent before the page begins. White behind the text can
            // then only mean that beginPage put the mode back.
            c.beginPage(2);
            TextBox box;
            box.rect = Rect{0, 0, 100, 40};
            c.text(fonts.body, "Effort", box);
        });
        QVERIFY(count(restarted, QRect(0, 0, 100, 40), 0xffffffff) > 20);
    }

    void wrappedTextBreaksAsTheCoreDoesOnTheSameMeasure() {
        const ReportFonts fonts = ReportFonts::forSurface(96, 96);
        const QImage image = drawn(QSize(300, 200), 0xffffffff, [&](QtCanvas& c) {
            TextBox box;
            // Two pixels wider than one \"Good effort\", so the first pair of words fits and the
            // second has to go to a new line.
            box.rect = Rect{10, 10, 10 + c.textWidth(fonts.body, "Good effort") + 2, 190};
            box.wrap = true;
            box.valign = VAlign::Bottom;
            c.text(fonts.body, "Good effort Good effort", box);
            QCOMPARE(wrappedHeight(c, fonts.body, "Good effort Good effort", box.rect.width()),
                     2 * c.lineHeight(fonts.body));
        });
        const QRect ink = extent(image, dark);
        // Two lines ending at the bottom of the box.
        QVERIFY(ink.bottom() < 190 && ink.bottom() > 190 - 16);
        // Two lines of up to 19 pixels plus 2 of slack: the ink must start below 190 - 38 - 2 =
        // 150. A third line above would break this.
        QVERIFY(ink.top() > 190 - 2 * 19 - 2);
    }
};

// QTEST_MAIN creates the application object before the first slot runs, and Qt's fonts need one.
QTEST_MAIN(TestQtCanvas)
#include "test_qt_canvas.moc"
