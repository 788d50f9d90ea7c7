// One recognition trial screen: every trial position of a section in the
// content's trial order, the correct word and its foil placed by the side
// flags, feedback colours, the feedback pause, Previous/Next in fast mode and
// the time the screen was open. The screen maps keys and clicks to a Side
// (the Shift-key mapping is a platform function in ui/), runs the one-shot
// feedback timer of feedbackMs() and closes with OK when told to.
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
    bool accepted = false;  // false while feedback is pending
    bool correct = false;
};

// What the end of the feedback pause (or Next) does.
enum class TrialStep {
    Stay,     // the current trial is still unanswered (or nothing happened)
    Advance,  // the cursor moved on: redraw both buttons
    Close,    // the last trial was answered: close the screen with OK
};

// The two texts of one trial position.
struct TrialTexts {
    std::string correct;
    std::string foil;
};

class TrialModel {
public:
    // byPosition[p]: the texts of trial position p; the side of p is
    // content.rightSide(p); `order` is the content's trial order (built when
    // the screen opens); `responses` (one byte per position: 0 correct,
    // 1 wrong, 2 not answered) is the section's storage and is written here.
    TrialModel(const ContentList& content, std::vector<TrialTexts> byPosition,
               std::vector<int> order, std::vector<unsigned char>& responses, Sound* sound,
               bool fastMode);

    int trialCount() const { return static_cast<int>(order_.size()); }
    int cursor() const { return cursor_; }
    int position() const;  // order[cursor], -1 without trials
    bool fastMode() const { return fastMode_; }

    const std::string& leftText() const;
    const std::string& rightText() const;
    ButtonColour leftColour() const;
    ButtonColour rightColour() const;
    bool correctOnRight() const;

    // Texts of the screen from the content: text[6] instruction (font 3),
    // text[7]/text[8] side labels and text[20]/text[21] Previous/Next (font 2),
    // text[0] the password prompt for Escape.
    const std::string& instruction() const;
    const std::string& leftLabel() const;
    const std::string& rightLabel() const;
    const std::string& previousText() const;
    const std::string& nextText() const;
    const std::string& passwordPrompt() const;

    // A choice at monotonic time `eventTimeMs` (the input event's own time
    // where the platform gives one). Accepted only while no feedback is
    // pending; records the response, plays Right or Wrong and starts the
    // feedback pause.
    TrialChoice choose(Side side, double eventTimeMs);
    bool feedbackPending() const { return feedbackPending_; }
    int feedbackMs() const { return fastMode_ ? 100 : 500; }
    // The feedback timer fired at `nowMs` (when the next trial appears).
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

    // Milliseconds from the trial's appearance to its (last) choice, by
    // position; -1 for none. The picture edition stores these.
    const std::vector<double>& responseTimes() const { return responseTimes_; }

private:
    void shown(double nowMs);

    const ContentList& content_;
    std::vector<TrialTexts> byPosition_;
    std::vector<int> order_;
    std::vector<unsigned char>& responses_;
    Sound* sound_;
    bool fastMode_;
    int cursor_ = 0;
    bool feedbackPending_ = false;
    double openedMs_ = 0;
    double closedMs_ = 0;
    double shownMs_ = -1;
    std::vector<double> responseTimes_;
};

}  // namespace torv
