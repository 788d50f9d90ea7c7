/*
 * Covers the screen with the shared background picture in a frameless top window. It ignores close
 * events until hideBackdrop marks the closing as intended.
 */
#include "administration/ui/BackdropWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "administration/ui/Background.h"

namespace torv::ui {

BackdropWindow::BackdropWindow(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Qt then erases nothing before a paint, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("TORV"));
}

void BackdropWindow::showOverScreen() {
    QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (s) setGeometry(s->geometry());
    // Showing again after a hide restores the refusal of close events.
    closing_ = false;
    setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    raise();
    repaint();
}

void BackdropWindow::hideBackdrop() {
    closing_ = true;
    hide();
}

void BackdropWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Asking for the screen's size, even while the widget has another, keeps the one cached
    // stretch from being replaced.
    const QSize full = screen() ? screen()->geometry().size() : size();
    painter.drawPixmap(rect(), stretchedBackground(full));
}

void BackdropWindow::closeEvent(QCloseEvent* event) {
    // Only the end of the visit takes the backdrop away.
    if (closing_) event->accept();
    else event->ignore();
}

}  // namespace torv::ui
