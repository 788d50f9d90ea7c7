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
    std::unique_ptr<QStyle> striped_{new torv::ui::TorvStyle(QStyleFactory::create(QStringLiteral("Fusion")))};

private slots:
    // First: a plug-in loaded by anything earlier in this process would stay.
    void ownPicturesLoadNoImagePlugin() {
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
        const QColor line = frame.pixelColor(150, frame.height() - 2);
        QVERIFY(line != QColor(Qt::white));
        QCOMPARE(line.alpha(), 255);

        QImage chevrons[2];
        int i = 0;
        for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            const QIcon icon = striped_->standardIcon(which, nullptr, nullptr);
            chevrons[i] = icon.pixmap(QSize(16, 16)).toImage();
            QVERIFY(!chevrons[i].isNull());
            int inked = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) inked += qAlpha(chevrons[i].pixel(x, y)) > 128;
            QVERIFY(inked > 8);
            ++i;
        }
        QVERIFY(chevrons[0] != chevrons[1]);

        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly)) QSKIP("no process map on this system");
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image plug-in was loaded");
    }

    void toolBarIsDrawnAsTheBaseStyleDrawsIt_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("length");
        QTest::newRow("short") << true << 50;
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
        option.initFrom(bar);
        option.rect = horizontal ? QRect(0, 0, length, 33) : QRect(0, 0, 33, length);
        option.state = QStyle::State_Enabled | (horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        option.toolBarArea = horizontal ? Qt::TopToolBarArea : Qt::LeftToolBarArea;
        option.positionOfLine = QStyleOptionToolBar::OnlyOne;
        option.positionWithinLine = QStyleOptionToolBar::OnlyOne;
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
        torv::ui::installTorvStyle();
        QCOMPARE(QApplication::style(), first);
    }
};

QTEST_MAIN(TestStyle)
#include "test_style.moc"
