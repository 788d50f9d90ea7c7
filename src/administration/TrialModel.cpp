/*
 * Holds the state of a two-choice trial screen: the current trial, when it appeared and what was
 * answered. A trial goes through onset(), choose() and feedbackElapsed(), and moving the cursor
 * clears the onset, so the screen must announce each new trial before it can be answered. Answers
 * go straight into the section's responses vector, which is held by reference and must outlive the
 * model.
 */
#include "administration/TrialModel.h"

#include <algorithm>
#include <cmath>

#include "administration/ContentLists.h"
#include "administration/Sound.h"

namespace torv {

namespace {

const std::string kEmpty;

std::vector<Trial> verbalTrials(const ContentList& content, std::vector<TrialTexts> byPosition,
                                const std::vector<int>& order) {
    std::vector<Trial> trials;
    for (int p : order) {
        // Positions without texts are dropped, so there can be fewer trials than entries in the
        // order.
        if (p < 0 || static_cast<std::size_t>(p) >= byPosition.size()) continue;
        TrialTexts& t = byPosition[static_cast<std::size_t>(p)];
        // The texts are copied, not moved, so a position listed twice in the order keeps them both
        // times.
        trials.push_back({p, t.correct, t.foil, content.rightSide(p)});
    }
    return trials;
}

TrialScreenTexts verbalTexts(const ContentList& content) {
    TrialScreenTexts t;
    t.instruction = content.text(6);
    t.leftLabel = content.text(7);
    t.rightLabel = content.text(8);
    t.previous = content.text(20);
    t.next = content.text(21);
    t.passwordPrompt = content.text(0);
    return t;
}

}  // namespace

TrialModel::TrialModel(std::vector<Trial> trials, TrialScreenTexts texts,
                       std::vector<unsigned char>& responses, Sound* sound, bool fastMode)
    : texts_(std::move(texts)), responses_(responses), sound_(sound), fastMode_(fastMode) {
    // A trial stored outside the section's storage could never be answered.
    std::size_t size = responses_.size();
    for (Trial& t : trials)
        if (t.storage >= 0) {
            // A trial stored at 19 needs 20 entries: a vector of 10 grows to 20, the new ones set
            // to 2, not answered. A longer vector is never cut.
            size = std::max(size, static_cast<std::size_t>(t.storage) + 1);
            trials_.push_back(std::move(t));
        }
    if (responses_.size() < size) responses_.resize(size, 2);
    // Sized after the resize above, so one storage index fits both vectors.
    responseTimes_.assign(responses_.size(), -1.0);
}

TrialModel::TrialModel(const ContentList& content, std::vector<TrialTexts> byPosition,
                       std::vector<int> order, std::vector<unsigned char>& responses, Sound* sound,
                       bool fastMode)
    : TrialModel(verbalTrials(content, std::move(byPosition), order), verbalTexts(content),
                 responses, sound, fastMode) {}

const Trial* TrialModel::current() const {
    return trials_.empty() ? nullptr : &trials_[static_cast<std::size_t>(cursor_)];
}

int TrialModel::position() const {
    const Trial* t = current();
    return t ? t->storage : -1;
}

bool TrialModel::correctOnRight() const {
    const Trial* t = current();
    return t && t->targetRight;
}

const std::string& TrialModel::leftText() const {
    const Trial* t = current();
    if (!t) return kEmpty;
    return t->targetRight ? t->foil : t->target;
}

const std::string& TrialModel::rightText() const {
    const Trial* t = current();
    if (!t) return kEmpty;
    return t->targetRight ? t->target : t->foil;
}

// Codes other than 0 and 1 (a damaged record) colour nothing.
ButtonColour TrialModel::leftColour() const {
    const int p = position();
    if (p < 0) return ButtonColour::White;
    const unsigned char r = responses_[static_cast<std::size_t>(p)];
    // Only the button that was pressed is coloured. With the target on the right, a wrong answer
    // (1) means left was pressed, so left turns red; with the target on the left, a right answer
    // (0) turns it green. The colour comes from the stored response, so it shows again after
    // previous().
    if (correctOnRight()) return r == 1 ? ButtonColour::Red : ButtonColour::White;
    return r == 0 ? ButtonColour::Green : ButtonColour::White;
}

ButtonColour TrialModel::rightColour() const {
    const int p = position();
    if (p < 0) return ButtonColour::White;
    const unsigned char r = responses_[static_cast<std::size_t>(p)];
    // The mirror of leftColour(): right was pressed if the answer was right with the target here,
    // or wrong with it on the left.
    if (correctOnRight()) return r == 0 ? ButtonColour::Green : ButtonColour::White;
    return r == 1 ? ButtonColour::Red : ButtonColour::White;
}

void TrialModel::onset(double ms) { onsetMs_ = ms; }

TrialChoice TrialModel::choose(Side side, double eventTimeMs) {
    TrialChoice result;
    const int p = position();
    // A key pressed while the trials change would answer a trial not yet seen.
    if (feedbackPending_ || p < 0 || onsetPending() || eventTimeMs < onsetMs_) return result;
    result.accepted = true;
    // Choosing Left with the target on the left compares false with false, which is correct.
    result.correct = (side == Side::Right) == correctOnRight();
    responses_[static_cast<std::size_t>(p)] = result.correct ? 0 : 1;
    // An onset at 1200 and a key at 1850 store 650. Answering again after previous() overwrites
    // both the response and its time.
    responseTimes_[static_cast<std::size_t>(p)] = eventTimeMs - onsetMs_;
    if (sound_) sound_->play(result.correct ? SoundCue::Right : SoundCue::Wrong);
    feedbackPending_ = true;
    return result;
}

TrialStep TrialModel::feedbackElapsed(double) {
    // A timer that fires twice, or without a choice, moves nothing.
    if (!feedbackPending_) return TrialStep::Stay;
    feedbackPending_ = false;
    // Tested before the cursor moves, so cursor_ stays on the last trial and never runs past the
    // end.
    if (cursor_ + 1 == trialCount()) return TrialStep::Close;
    if (responses_[static_cast<std::size_t>(position())] == 2) return TrialStep::Stay;
    ++cursor_;
    moved();
    return TrialStep::Advance;
}

bool TrialModel::next(double) {
    // Ignored in the feedback pause: the pause's own end advances, and a Next
    // there would skip a trial (and close on the last one unanswered).
    if (!fastMode_ || feedbackPending_ || trialCount() == 0) return false;
    if (cursor_ + 1 >= trialCount()) return false;
    if (responses_[static_cast<std::size_t>(position())] == 2) return false;
    ++cursor_;
    moved();
    return true;
}

bool TrialModel::previous(double) {
    // The cursor is also 0 without trials, so an empty model stops here.
    if (!fastMode_ || feedbackPending_ || cursor_ == 0) return false;
    --cursor_;
    moved();
    return true;
}

void TrialModel::opened(double ms) {
    openedMs_ = ms;
    // Equal to the opening time, so extraValue() is 0 until closed() is called.
    closedMs_ = ms;
    cursor_ = 0;
    feedbackPending_ = false;
    moved();
}

void TrialModel::closed(double ms) { closedMs_ = ms; }

std::int32_t TrialModel::extraValue() const {
    const double elapsed = closedMs_ - openedMs_;
    // An elapsed time of 61234.9 gives 61234; a closing time before the opening gives 0 rather
    // than a negative value.
    return elapsed > 0 ? static_cast<std::int32_t>(std::floor(elapsed)) : 0;
}

// The new trial's onset is the screen's to tell.
void TrialModel::moved() { onsetMs_ = -1; }

}  // namespace torv
