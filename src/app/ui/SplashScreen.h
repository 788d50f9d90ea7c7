// The start-up picture over the main window: borderless, centred on it (on
// the screen, the window being maximised), gone after three seconds or at
// the first key or mouse press anywhere in the application.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace torv::ui {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    // Shows the splash over `owner`; nothing (nullptr) when the picture
    // cannot be loaded. The splash deletes itself when it goes.
    static SplashScreen* showSplash(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SplashScreen(const QPixmap& picture, QWidget* owner);
    void dismiss();
    void centre();

    QPixmap picture_;
    bool dismissed_ = false;
};

}  // namespace torv::ui
