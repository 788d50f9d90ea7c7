// The window behind the test screens for a whole visit: covers the screen,
// stays on top and shows only the background picture, so the desktop never
// shows between two screens.
#pragma once

#include <QWidget>

namespace torv::ui {

class BackdropWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackdropWindow(QWidget* owner);

    // Shown over the whole screen and painted at once.
    void showOverScreen();
    void hideBackdrop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool closing_ = false;
};

}  // namespace torv::ui
