// The study presentation of the recognition sections: the pairs are shown one
// step at a time, step s belonging to row s / 2, the first word alone on even
// steps and with its partner on odd ones. The screen owns the timer (period
// displayMs(), precise, step k due at start + k * displayMs) and draws what
// this model says; Escape and the password prompt are the screen's.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace torv {

struct WordList;

class StudyModel {
public:
    // pairs[i] = the two words (or, in the picture edition, picture names) of row i.
    StudyModel(std::vector<std::pair<std::string, std::string>> pairs, int displayMs,
               std::string passwordPrompt);
    // word[0] and word[1] of every item, the list's displayMs and text[0].
    explicit StudyModel(const WordList& list);

    int stepCount() const { return 2 * rowCount(); }
    int rowCount() const { return static_cast<int>(pairs_.size()); }
    int displayMs() const { return displayMs_; }
    const std::string& passwordPrompt() const { return passwordPrompt_; }

    // On opening: shows step 0 (cursor 0 -> 1).
    void start();
    // One timer period passed: shows the next step and returns true, or, when
    // every step has been shown for its full period, resets the cursor to 0,
    // marks the model finished and returns false (the screen closes with OK).
    bool tick();
    bool finished() const { return finished_; }

    // The step on screen (-1 before start()), its row and texts.
    int currentStep() const { return step_; }
    int row() const { return step_ < 0 ? -1 : step_ / 2; }
    const std::string& firstWord() const;
    // Empty on even steps.
    const std::string& secondWord() const;
    // True when the last start() or tick() changed the first word's text, so
    // the screen places it again; the second word is placed on every step.
    bool firstWordChanged() const { return firstChanged_; }

    // The section's cursor: the number of steps shown, 0 again when finished.
    int cursor() const { return cursor_; }

private:
    void show(int step);

    std::vector<std::pair<std::string, std::string>> pairs_;
    int displayMs_;
    std::string passwordPrompt_;
    int step_ = -1;
    int cursor_ = 0;
    bool finished_ = false;
    bool firstChanged_ = false;
};

}  // namespace torv
