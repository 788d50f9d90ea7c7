// The base of every full-screen test screen: covers the screen, stays on
// top, paints the background picture, lays its controls out on the 640 x 480
// grid and answers Escape with the password check. Neither Escape nor a
// request to close the window ends a screen by itself.
#pragma once

#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <string>

#include "administration/Screens.h"

class QLabel;

namespace torv {
struct ContentList;
}

namespace torv::ui {

// The six fonts of a section, made for a screen height.
struct ScreenFonts {
    std::array<QFont, 6> font;
    static ScreenFonts fromContent(const ContentList& content, int screenHeight);
    static ScreenFonts fallback(int screenHeight);
};

// What a screen needs from the screens that open it.
struct ScreenEnvironment {
    const ScreenFonts* fonts = nullptr;
    // Where the pictures of the picture edition are ("Images" in it).
    std::string dataFolder;
    // The password dialog over `screen`; Correct breaks the screen off.
    std::function<PasswordResult(QWidget* screen, const std::string& prompt)> askPassword;
    // Told when a screen opens and closes (so message boxes find their owner).
    std::function<void(QWidget* screen)> screenOpened;
    std::function<void(QWidget* screen)> screenClosed;
};

class TestScreenDialog : public QDialog {
    Q_OBJECT
public:
    TestScreenDialog(const ScreenEnvironment& env, std::string passwordPrompt, QWidget* parent);

    // Shows the screen full screen and modal until it ends.
    ScreenResult runScreen();
    ScreenResult result() const { return result_; }

    // Neither Escape nor the window manager's close closes a test screen.
    void reject() override {}

protected:
    int H(int v) const;  // v * width / 640, rounded
    int V(int v) const;  // v * height / 480, rounded
    const QFont& font(int i) const;
    // Hide, set the text and font, move and size, show.
    void place(QWidget* control, const QRect& rect, int fontIndex, const QString& text = {});

    // The controls are placed again on every size change.
    virtual void layoutControls() = 0;
    // Once the screen has its full size and before it is shown: the screens
    // that draw pictures read them here and tell what failed.
    virtual void prepare() {}
    // Escape: the password check; the screen breaks off with the right password.
    virtual void escapePressed();
    // Runs the password prompt; true when the right password was given.
    bool passwordAccepted();
    void finish(ScreenResult result);

    QLabel* makeLabel(Qt::Alignment alignment, bool wrap);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    const ScreenEnvironment& env_;
    std::string passwordPrompt_;

private:
    ScreenResult result_ = ScreenResult::BrokenOff;
    bool finished_ = false;
};

}  // namespace torv::ui
