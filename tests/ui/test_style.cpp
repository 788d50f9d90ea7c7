// The application style draws toolbar backgrounds in stripes: the pixels
// must be the base style's, at every length and orientation.
#include <QApplication>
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
