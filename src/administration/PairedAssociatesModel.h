// The examiner's dialog of the paired associates section: one item at a time,
// the stimulus and its expected answer shown, the answer given recorded as
// Correct or typed after Incorrect. The screen draws what this model says and
// forwards buttons and keys to it.
#pragma once

#include <string>
#include <vector>

namespace torv {

struct WordList;
struct PictureList;

// Where the keyboard focus has to go after an action. The screen itself
// remembers which control had the focus when AnswerBox was asked for.
enum class PaFocus {
    None,       // leave it where it is
    AnswerBox,  // into the recorded-answer box (after Incorrect)
    Restore,    // back to the control that had it before Incorrect
};

enum class PaStep {
    Continue,  // the dialog stays open
    Finished,  // the last item was stored: the dialog ends with OK
};

class PairedAssociatesModel {
public:
    // Verbal: stimulus word[0], expected word[1], texts 13..21.
    explicit PairedAssociatesModel(const WordList& list);
    // Picture edition: stimulus picture name[1], expected name[2]; the labels
    // and boxes are hidden and Incorrect records "Incorrect" itself.
    explicit PairedAssociatesModel(const PictureList& list);

    bool pictureEdition() const { return picture_; }

    // Texts of the dialog (empty where the edition shows none).
    const std::string& title() const { return title_; }
    const std::string& instruction() const { return instruction_; }
    const std::string& stimulusLabel() const { return stimulusLabel_; }
    const std::string& expectedLabel() const { return expectedLabel_; }
    const std::string& recordedLabel() const { return recordedLabel_; }
    // Verbal: the button captions. Picture edition: the picture file names
    // of the Correct and Incorrect buttons (in "Images").
    const std::string& correctCaption() const { return correctCaption_; }
    const std::string& incorrectCaption() const { return incorrectCaption_; }
    const std::string& previousCaption() const { return previousCaption_; }
    const std::string& nextCaption() const { return nextCaption_; }

    int itemCount() const { return static_cast<int>(stimuli_.size()); }
    int currentItem() const { return current_; }
    // Stimulus word (verbal) or picture name (picture edition) of the current item.
    const std::string& stimulus() const;
    // Every item's stimulus, in item order (the screen reads the pictures ahead).
    const std::vector<std::string>& stimuli() const { return stimuli_; }
    const std::string& expected() const;

    // The recorded-answer box.
    const std::string& answerText() const { return answer_; }
    bool answerEditable() const { return editable_; }
    // What the examiner typed; letters become upper case. Ignored while the
    // box is read-only.
    void setAnswerText(const std::string& text);

    // The buttons.
    PaStep correct();
    PaStep incorrect();  // verbal: opens the box for typing, always Continue
    PaStep next();       // nothing while the box is empty
    void previous();

    // A key-down of C or I (either case). Outside the answer box it presses
    // Correct or Incorrect and `handled` is set; inside the box it is an
    // ordinary letter and nothing happens here.
    struct KeyResult {
        bool handled = false;
        PaStep step = PaStep::Continue;
    };
    KeyResult key(char letter, bool focusInAnswerBox);

    // The pending focus move, cleared by reading it.
    PaFocus takeFocusRequest();

    // One text per item: what was recorded (empty for an item not answered).
    const std::vector<std::string>& responses() const { return responses_; }

private:
    void showItem();

    bool picture_ = false;
    std::string title_, instruction_, stimulusLabel_, expectedLabel_, recordedLabel_;
    std::string correctCaption_, incorrectCaption_, previousCaption_, nextCaption_;
    std::vector<std::string> stimuli_;
    std::vector<std::string> expected_;
    std::vector<std::string> responses_;
    int current_ = 0;
    std::string answer_;
    bool editable_ = false;
    bool focusRemembered_ = false;
    PaFocus focusRequest_ = PaFocus::None;
};

}  // namespace torv
