// The closing question of every administration: did the patient do the best
// they could? Yes or No; Escape closes the screen without an answer.
#pragma once

#include <string>

namespace torv {

struct ContentList;

class EffortModel {
public:
    // Verbal lists carry the texts at 29..31, picture lists at 30..32.
    EffortModel(const ContentList& content, bool pictureVersion);

    const std::string& question() const { return question_; }
    const std::string& yesCaption() const { return yes_; }
    const std::string& noCaption() const { return no_; }

    // Both end the screen with OK.
    void yes() { answer_ = 1; }
    void no() { answer_ = 2; }
    int answer() const { return answer_; }  // 0 none, 1 Yes, 2 No

private:
    std::string question_, yes_, no_;
    int answer_ = 0;
};

}  // namespace torv
