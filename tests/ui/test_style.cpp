// The application style draws toolbar backgrounds in stripes: the pixels
// must be the base style's, at every length and orientation. The pictures it
// draws itself need no image plug-in.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/ui/TorvStyle.h"

namespace {

// The white fill gives two pictures the same starting pixels, so they compare equal when their
// callbacks left the same result. A callback that draws nothing gives the blank picture used below
// to prove that something was drawn.
QImage drawn(QSize size, const std::function<void(QPainter&)>& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

}  // namespace

class TestStyle : public QObject {
    Q_OBJECT
    std::unique_ptr<QStyle> base_{QStyleFactory::create(QStringLiteral("Fusion"))};
    // Wraps a Fusion instance of its own, the same kind of style as base_, so a difference between
    // their pictures comes from the wrapper's drawing.
    std::unique_ptr<QStyle> striped_{new torv::ui::TorvStyle(QStyleFactory::create(QStringLiteral("Fusion")))};

private slots:
    // First: a plug-in loaded by anything earlier in this process would stay.
    void ownPicturesLoadNoImagePlugin() {
        // The box is not shown. It supplies the palette, size and title that initFrom and the
        // option need.
        QGroupBox box(QStringLiteral("Patient Details"));
        box.setStyle(striped_.get());
        box.resize(300, 120);
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QImage frame = drawn(box.size(), [&](QPainter& p) {
            striped_->drawComplexControl(QStyle::CC_GroupBox, &option, &p, &box);
        });
        QVERIFY(frame != drawn(box.size(), [](QPainter&) {}));
        // In a box 300 wide and 120 high this is column 150, row 118: halfway along the bottom
        // edge, far from the title, where the frame line must run.
        const QColor line = frame.pixelColor(150, frame.height() - 2);
        QVERIFY(line != QColor(Qt::white));
        // The image starts opaque, so a lower alpha would mean that drawing had replaced pixels
        // instead of blending over them.
        QCOMPARE(line.alpha(), 255);

        QImage chevrons[2];
        int i = 0;
        for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            // Option and widget are both null, so the icon has to be made without a palette or
            // size taken from either.
            const QIcon icon = striped_->standardIcon(which, nullptr, nullptr);
            chevrons[i] = icon.pixmap(QSize(16, 16)).toImage();
            QVERIFY(!chevrons[i].isNull());
            // A fully transparent pixmap is not null, so the null check alone proves little. More
            // than 8 of the 256 pixels must be over half opaque.
            int inked = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) inked += qAlpha(chevrons[i].pixel(x, y)) > 128;
            QVERIFY(inked > 8);
            ++i;
        }
        // One picture returned for both orientations would pass the ink count, so the two are also
        // compared with each other.
        QVERIFY(chevrons[0] != chevrons[1]);

        // The map lists the files loaded into this process, so it has to be read after the drawing
        // above. Where it can't be opened, the picture checks have already run.
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) QSKIP("no process map on this system");
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plug-in was loaded");
    }

    // The scroll bar this style draws itself: the handle where the platform
    // style's geometry puts it, pressed darker, and the groove elsewhere.
    void scrollBarHandleIsWhereTheGeometrySays_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("value");
        // Values are taken against the range 0 to 10000 set in the test: both ends, where the
        // handle meets an end of the groove, and the middle.
        QTest::newRow("top") << false << 0;
        QTest::newRow("middle") << false << 5000;
        QTest::newRow("end") << false << 10000;
        QTest::newRow("horizontal") << true << 2500;
    }
    void scrollBarHandleIsWhereTheGeometrySays() {
        QFETCH(bool, horizontal);
        QFETCH(int, value);
        QStyleOptionSlider option;
        option.palette = QApplication::palette();
        // The orientation is given as a state flag, as a field and by the shape of the rect. The
        // three must agree, as a style may read any of them.
        option.state = QStyle::State_Enabled | (horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        option.orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
        option.rect = horizontal ? QRect(0, 0, 400, 16) : QRect(0, 0, 16, 400);
        option.minimum = 0;
        option.maximum = 10000;
        // The page step against the range decides the handle's length. At 1000 to 10000 the handle
        // is short and leaves groove free to sample.
        option.pageStep = 1000;
        option.sliderPosition = option.sliderValue = value;
        option.subControls = QStyle::SC_All;
        const QRect handle = striped_->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, nullptr);
        const QRect groove = striped_->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, nullptr);
        // The centre of an empty rect would be a meaningless sampling point, so the geometry is
        // checked before pixels are read.
        QVERIFY(!handle.isEmpty() && groove.contains(handle));
        auto draw = [&](const QStyleOptionSlider& o) {
            return drawn(o.rect.size(), [&](QPainter& p) { striped_->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, nullptr); });
        };
        const QImage normal = draw(option);
        const QColor inHandle = normal.pixelColor(handle.center());
        QCOMPARE(inHandle, option.palette.color(QPalette::Button));
        // A point of the groove well away from the handle.
        const QPoint away = horizontal ? QPoint(value > 5000 ? groove.left() + 3 : groove.right() - 3, 8)
                                       : QPoint(8, value > 5000 ? groove.top() + 3 : groove.bottom() - 3);
        // At value 10000 the vertical point is 3 below the groove's top; at 5000, which is not
        // above 5000, it is 3 above the bottom. The margin of 2 keeps the handle's outline out of
        // the sample.
        QVERIFY(!handle.adjusted(-2, -2, 2, 2).contains(away));
        QVERIFY(normal.pixelColor(away) != inHandle);
        QStyleOptionSlider pressed = option;
        // The sunken state alone does not say which part is pressed; the active sub-control names
        // the handle.
        pressed.activeSubControls = QStyle::SC_ScrollBarSlider;
        pressed.state |= QStyle::State_Sunken;
        QVERIFY(draw(pressed).pixelColor(handle.center()).value() < inHandle.value());
    }

    void toolBarIsDrawnAsTheBaseStyleDrawsIt_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("length");
        QTest::newRow("short") << true << 50;
        // One pixel more than kStripe forces a second stripe, so a seam falls inside the picture.
        QTest::newRow("one stripe and a bit") << true << torv::ui::TorvStyle::kStripe + 1;
        QTest::newRow("wide") << true << 1283;
        QTest::newRow("vertical") << false << 700;
    }
    void toolBarIsDrawnAsTheBaseStyleDrawsIt() {
        QFETCH(bool, horizontal);
        QFETCH(int, length);
        // The bevel is drawn only for a main window's toolbar.
        QMainWindow window;
        auto* bar = new QToolBar(&window);
        window.addToolBar(horizontal ? Qt::TopToolBarArea : Qt::LeftToolBarArea, bar);
        QStyleOptionToolBar option;
        // initFrom goes first because it fills in the rect and state of a bar that was not laid
        // out; the lines after it overwrite both.
        option.initFrom(bar);
        option.rect = horizontal ? QRect(0, 0, length, 33) : QRect(0, 0, 33, length);
        option.state = QStyle::State_Enabled | (horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        option.toolBarArea = horizontal ? Qt::TopToolBarArea : Qt::LeftToolBarArea;
        option.positionOfLine = QStyleOptionToolBar::OnlyOne;
        option.positionWithinLine = QStyleOptionToolBar::OnlyOne;
        // Four spare columns and rows, 1287 by 37 for the wide bar, stay white unless a stripe
        // runs past the option's rect, which the comparison would then show.
        const QSize size = option.rect.size() + QSize(4, 4);
        const QImage expected = drawn(size, [&](QPainter& p) { base_->drawControl(QStyle::CE_ToolBar, &option, &p, bar); });
        const QImage actual = drawn(size, [&](QPainter& p) { striped_->drawControl(QStyle::CE_ToolBar, &option, &p, bar); });
        QVERIFY(expected != drawn(size, [](QPainter&) {}));  // something was drawn
        QCOMPARE(actual, expected);
    }

    void installedOnce() {
        torv::ui::installTorvStyle();
        QStyle* first = QApplication::style();
        QVERIFY(qobject_cast<torv::ui::TorvStyle*>(first));
        // The second call must leave the same object in place. Comparing addresses catches a fresh
        // style of the same class, which the cast above would accept.
        torv::ui::installTorvStyle();
        QCOMPARE(QApplication::style(), first);
    }
};

// The macro creates the QApplication before the TestStyle object, so the styles built in the
// member initialisers have an application to work with.
QTEST_MAIN(TestStyle)
#include "test_style.moc"
