// One recognition trial screen: the trials of a section in presentation
// order, the target and its foil placed by each trial's side, feedback
// colours, the feedback pause, Previous/Next in fast mode and the time the
// screen was open. The screen maps keys and clicks to a Side (the Shift-key
// mapping is a platform function in ui/), tells the model when each trial is
// on screen (its onset), runs the one-shot feedback timer of feedbackMs() and
// closes with OK when told to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torv {

struct ContentList;
class Sound;

enum class Side { Left, Right };
enum class ButtonColour { White, Green, Red };  // RGB (255,255,255), (0,255,0), (255,0,0)

struct TrialChoice {
    bool accepted = false;  // false while feedback is pending or before the onset
    bool correct = false;
};

// What the end of the feedback pause (or Next) does.
enum class TrialStep {
    Stay,     // the current trial is still unanswered (or nothing happened)
    Advance,  // the cursor moved on: redraw both buttons
    Close,    // the last trial was answered: close the screen with OK
};

// The two texts of one trial position (the verbal sections' form).
struct TrialTexts {
    std::string correct;
    std::string foil;
};

// One trial as presented: where its answer is stored, the target, the foil
// (words, or picture names in the picture edition) and the target's side.
struct Trial {
    int storage = 0;
    std::string target;
    std::string foil;
    bool targetRight = false;
};

// The screen's texts, given by the section.
struct TrialScreenTexts {
    std::string instruction;                            // font 3
    std::string leftLabel, rightLabel, previous, next;  // font 2
    std::string passwordPrompt;
    bool pictures = false;  // the buttons show the pictures the names give
};

class TrialModel {
public:
    // `trials` in presentation order; `responses` (one byte per storage
    // index: 0 correct, 1 wrong, 2 not answered) is the section's storage
    // and is written here.
    TrialModel(std::vector<Trial> trials, TrialScreenTexts texts,
               std::vector<unsigned char>& responses, Sound* sound, bool fastMode);
    // The verbal form: byPosition[p] are the texts of trial position p, its
    // side content.rightSide(p), stored at p, presented in `order`; the texts
    // of the content's verbal trial screen.
    TrialModel(const ContentList& content, std::vector<TrialTexts> byPosition,
               std::vector<int> order, std::vector<unsigned char>& responses, Sound* sound,
               bool fastMode);

    int trialCount() const { return static_cast<int>(trials_.size()); }
    int cursor() const { return cursor_; }
    int position() const;  // storage index of the current trial, -1 without trials
    bool fastMode() const { return fastMode_; }
    bool pictureEdition() const { return texts_.pictures; }
    const std::vector<Trial>& trials() const { return trials_; }

    const std::string& leftText() const;
    const std::string& rightText() const;
    ButtonColour leftColour() const;
    ButtonColour rightColour() const;
    bool correctOnRight() const;

    const std::string& instruction() const { return texts_.instruction; }
    const std::string& leftLabel() const { return texts_.leftLabel; }
    const std::string& rightLabel() const { return texts_.rightLabel; }
    const std::string& previousText() const { return texts_.previous; }
    const std::string& nextText() const { return texts_.next; }
    const std::string& passwordPrompt() const { return texts_.passwordPrompt; }

    // The current trial is on screen since `ms` (the screen's frame is out).
    // Until then, and for any input stamped before it, choose() takes nothing.
    void onset(double ms);
    bool onsetPending() const { return onsetMs_ < 0; }
    double onsetMs() const { return onsetMs_; }

    // A choice at monotonic time `eventTimeMs` (the input event's own time
    // where the platform gives one). Accepted only after the trial's onset
    // and while no feedback is pending; records the response and its time,
    // plays Right or Wrong and starts the feedback pause.
    TrialChoice choose(Side side, double eventTimeMs);
    bool feedbackPending() const { return feedbackPending_; }
    int feedbackMs() const { return fastMode_ ? 100 : 500; }
    // The feedback timer fired (when the next trial is to appear).
    TrialStep feedbackElapsed(double nowMs = -1);

    // Fast mode only, ignored while feedback is pending: Next advances as the
    // end of the feedback pause does, but never closes the screen and does
    // nothing while the current trial is unanswered; Previous goes back one,
    // not below 0. Both return whether the cursor moved.
    bool next(double nowMs = -1);
    bool previous(double nowMs = -1);

    // Monotonic times of opening and closing; extraValue is their difference
    // in whole milliseconds. The section calls both right around the screen;
    // a screen may call them again with its own show and close times.
    void opened(double ms);
    void closed(double ms);
    std::int32_t extraValue() const;

    // Milliseconds from the trial's onset to its (last) choice, by storage
    // index; -1 for none. The picture edition stores these.
    const std::vector<double>& responseTimes() const { return responseTimes_; }

private:
    const Trial* current() const;
    void moved();

    std::vector<Trial> trials_;
    TrialScreenTexts texts_;
    std::vector<unsigned char>& responses_;
    Sound* sound_;
    bool fastMode_;
    int cursor_ = 0;
    bool feedbackPending_ = false;
    double openedMs_ = 0;
    double closedMs_ = 0;
    double onsetMs_ = -1;
    std::vector<double> responseTimes_;
};

}  // namespace torv
