// The recognition trial screen: two word (or picture) buttons drawn by us,
// answered by a Shift key-down (left or right) or a left press on a button
// only; the feedback pause on a one-shot timer; Previous and Next in fast
// mode. Each trial's onset is told to the model once its frame is out.
#pragma once

#include <QTimer>
#include <QWidget>

#include "administration/TrialModel.h"
#include "administration/ui/Pictures.h"
#include "administration/ui/TestScreenDialog.h"

class QPushButton;

namespace torv::ui {

// A word on a white, green or red field with a one-pixel black outline; or,
// for pictures, the picture stretched to the button less a 10-pixel margin
// that shows the background until a green or red frame is painted there.
// Never takes the focus; a left press reports its side.
class WordButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureMargin = 10;

    WordButton(Side side, QWidget* parent);
    void setWord(const QString& word, ButtonColour colour);
    // Picture buttons: the picture drawn for the current word (null: blank).
    void setPicture(const LoadedPicture* picture);
    QString word() const { return word_; }
    ButtonColour colour() const { return colour_; }
    static QColor fill(ButtonColour colour);
    QRect pictureBox() const;

signals:
    void chosen(Side side, double eventTimeMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Side side_;
    QString word_;
    ButtonColour colour_ = ButtonColour::White;
    bool pictures_ = false;
    const LoadedPicture* picture_ = nullptr;
};

class TrialScreen : public TestScreenDialog {
    Q_OBJECT
public:
    // Times go to the model as steady-clock milliseconds less `clockOffsetMs`
    // (the model's clock has another origin).
    TrialScreen(const ScreenEnvironment& env, TrialModel& model, double clockOffsetMs, QWidget* parent);

    WordButton* button(Side side) const { return side == Side::Left ? left_ : right_; }

signals:
    // The current trial's frame is out (its paint flushed and taken by the
    // display server) at `monotonicMs` on the clock of monotonicNowMs().
    void trialShown(int cursor, double monotonicMs);

protected:
    void prepare() override;
    void layoutControls() override;
    void escapePressed() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void choose(Side side, double eventTimeMs);
    void feedbackOver();
    void apply(TrialStep step);
    // Draws the current trial now and takes its onset once it is out.
    void refreshButtons();
    void setButtons();
    void firstFrameOut();
    void takeOnset();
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
    PictureSet pictures_;
    bool awaitingFirstFrame_ = true;
    bool firstFrameQueued_ = false;
};

}  // namespace torv::ui
