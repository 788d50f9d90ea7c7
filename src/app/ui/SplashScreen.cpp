#include "app/ui/SplashScreen.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "app/ui/Artwork.h"

namespace torv::ui {

SplashScreen* SplashScreen::showSplash(QWidget* owner) {
    if (!owner) return nullptr;
    const QPixmap picture = artworkPixmap(QStringLiteral(":/torv/splash.png"));
    if (picture.isNull()) return nullptr;
    auto* splash = new SplashScreen(picture, owner);
    splash->show();
    return splash;
}

// A child of the main window rather than a window of its own: it is drawn in
// the window's own paint, where a window would be made, mapped and painted
// on its own while the program starts.
SplashScreen::SplashScreen(const QPixmap& picture, QWidget* owner) : QWidget(owner), picture_(picture) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture_.deviceIndependentSize().toSize());
    centre();
    raise();
    qApp->installEventFilter(this);
    // Coarse timers may fire up to 5% early; the splash stays its full time.
    QTimer::singleShot(kShowMs, Qt::PreciseTimer, this, &SplashScreen::dismiss);
}

void SplashScreen::centre() { move(parentWidget()->rect().center() - rect().center()); }

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == parentWidget()) centre();
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        dismiss();
        break;
    default:
        break;
    }
    return false;
}

void SplashScreen::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    qApp->removeEventFilter(this);
    hide();
    close();  // deletes it
}

}  // namespace torv::ui
