// The picture presentation of visual immediate recognition: one picture per
// step, centred and at most half the screen each way, on the study screen's
// schedule (step k due at base + k * displayMs, base the moment step 0's
// first frame is out), the mouse cursor hidden while it runs.
#pragma once

#include <vector>

#include "administration/PresentationModel.h"
#include "administration/ui/Pictures.h"
#include "administration/ui/StepClock.h"
#include "administration/ui/TestScreenDialog.h"

namespace torv::ui {

class PresentationScreen : public TestScreenDialog {
    Q_OBJECT
public:
    PresentationScreen(const ScreenEnvironment& env, PresentationModel& model, QWidget* parent);
    ~PresentationScreen() override;

    // Where the current step's picture is drawn (empty before the first step
    // and for a picture that could not be read).
    QRect pictureRect() const;

signals:
    // A step's pixels were taken by the display at `monotonicMs` (the clock
    // of monotonicNowMs()). Step 0 is told once the screen's first frame is out.
    void stepShown(int step, double monotonicMs);

protected:
    void prepare() override;
    void layoutControls() override {}
    void escapePressed() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int r) override;

private:
    const LoadedPicture* current() const;
    void firstFrameOut();
    void tick();

    PresentationModel& model_;
    PictureSet pictures_;
    std::vector<const LoadedPicture*> steps_;
    StepSchedule schedule_;
    // A half-screen picture takes a few milliseconds to draw, far more than a
    // study step's words: drawn 3 ms ahead at first, never more than 20 ms.
    DrawLead drawLead_{3'000'000, 20'000'000};
};

}  // namespace torv::ui
