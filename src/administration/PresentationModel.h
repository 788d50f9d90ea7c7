// The picture presentation of visual immediate recognition: one step per
// item, showing the item's studied picture (name[0]), one step per displayMs.
// The same start/tick/finished contract as the study model: the screen owns
// the schedule, draws what this model says, and Escape is the screen's.
#pragma once

#include <string>
#include <vector>

namespace torv {

struct PictureList;

class PresentationModel {
public:
    PresentationModel(std::vector<std::string> pictures, int displayMs, std::string passwordPrompt);
    // name[0] of every item, the list's displayMs and text[0].
    explicit PresentationModel(const PictureList& list);

    int stepCount() const { return static_cast<int>(pictures_.size()); }
    int displayMs() const { return displayMs_; }
    const std::string& passwordPrompt() const { return passwordPrompt_; }
    const std::vector<std::string>& pictures() const { return pictures_; }

    // On opening: shows step 0 (cursor 0 -> 1).
    void start();
    // One timer period passed: shows the next step and returns true, or, when
    // every step has been shown for its full period, resets the cursor to 0,
    // marks the model finished and returns false (the screen closes with OK).
    bool tick();
    bool finished() const { return finished_; }

    int currentStep() const { return step_; }  // -1 before start()
    const std::string& picture() const;        // empty before start()
    int cursor() const { return cursor_; }

private:
    std::vector<std::string> pictures_;
    int displayMs_;
    std::string passwordPrompt_;
    int step_ = -1;
    int cursor_ = 0;
    bool finished_ = false;
};

}  // namespace torv
