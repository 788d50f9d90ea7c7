// The title screen and the instruction screen every section uses.
#pragma once

#include "administration/ui/TestScreenDialog.h"

namespace torv::ui {

// Upper text in font 0, lower text in font 5; closes on the release of the
// left mouse button only.
class TitleScreen : public TestScreenDialog {
    Q_OBJECT
public:
    TitleScreen(const ScreenEnvironment& env, const std::string& passwordPrompt, const QString& upper,
                const QString& lower, QWidget* parent);

protected:
    void layoutControls() override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString upperText_, lowerText_;
    QLabel* upper_;
    QLabel* lower_;
};

// Title (content text[1], font 1) and body (font 2); a click or Enter closes it.
class InstructionScreen : public TestScreenDialog {
    Q_OBJECT
public:
    InstructionScreen(const ScreenEnvironment& env, const std::string& passwordPrompt,
                      const QString& title, const QString& body, QWidget* parent);

protected:
    void layoutControls() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString titleText_, bodyText_;
    QLabel* title_;
    QLabel* body_;
    bool pressed_ = false;
};

}  // namespace torv::ui
