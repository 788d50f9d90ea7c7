#include "app/ui/SplashScreen.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "app/ui/Artwork.h"

namespace torv::ui {

SplashScreen* SplashScreen::showSplash(QWidget* owner) {
    const QPixmap picture = artworkPixmap(QStringLiteral(":/torv/splash.png"));
    if (picture.isNull()) return nullptr;
    auto* splash = new SplashScreen(picture, owner);
    splash->show();
    splash->raise();
    // The splash's exposure marks its owner as on screen too, though the
    // owner is not shown yet: it would then paint at a size it is about to
    // lose and paint again when it really shows.
    if (owner && !owner->isVisible()) owner->setAttribute(Qt::WA_Mapped, false);
    return splash;
}

SplashScreen::SplashScreen(const QPixmap& picture, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(picture) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture_.deviceIndependentSize().toSize());
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
    qApp->installEventFilter(this);
    // Coarse timers may fire up to 5% early; the splash stays its full time.
    QTimer::singleShot(kShowMs, Qt::PreciseTimer, this, &SplashScreen::dismiss);
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

bool SplashScreen::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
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
