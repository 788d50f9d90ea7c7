// The recognition trial screen: two word buttons drawn by us, answered by a
// Shift key-down (left or right) or a left press on a word button only; the
// feedback pause on a one-shot timer; Previous and Next in fast mode.
#pragma once

#include <QTimer>
#include <QWidget>

#include "administration/TrialModel.h"
#include "administration/ui/TestScreenDialog.h"

class QPushButton;

namespace torv::ui {

// A word on a white, green or red field with a one-pixel black outline.
// Never takes the focus; a left press reports its side.
class WordButton : public QWidget {
    Q_OBJECT
public:
    WordButton(Side side, QWidget* parent);
    void setWord(const QString& word, ButtonColour colour);
    QString word() const { return word_; }
    ButtonColour colour() const { return colour_; }
    static QColor fill(ButtonColour colour);

signals:
    void chosen(Side side, double eventTimeMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Side side_;
    QString word_;
    ButtonColour colour_ = ButtonColour::White;
};

class TrialScreen : public TestScreenDialog {
    Q_OBJECT
public:
    // Times go to the model as steady-clock milliseconds less `clockOffsetMs`
    // (the model's clock has another origin).
    TrialScreen(const ScreenEnvironment& env, TrialModel& model, double clockOffsetMs, QWidget* parent);

    WordButton* button(Side side) const { return side == Side::Left ? left_ : right_; }

protected:
    void layoutControls() override;
    void escapePressed() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void choose(Side side, double eventTimeMs);
    void feedbackOver();
    void apply(TrialStep step);
    void refreshButtons();
    double now() const;

    TrialModel& model_;
    double offsetMs_;
    QLabel* instruction_;
    QLabel* leftLabel_;
    QLabel* rightLabel_;
    WordButton* left_;
    WordButton* right_;
    QPushButton* previous_;
    QPushButton* next_;
    QTimer feedback_;
    bool prompting_ = false;
    bool feedbackDeferred_ = false;
};

}  // namespace torv::ui
