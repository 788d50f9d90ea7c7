#include "administration/TrialModel.h"

#include <cmath>

#include "administration/ContentLists.h"
#include "administration/Sound.h"

namespace torv {

namespace {
const std::string kEmpty;
}

TrialModel::TrialModel(const ContentList& content, std::vector<TrialTexts> byPosition,
                       std::vector<int> order, std::vector<unsigned char>& responses, Sound* sound,
                       bool fastMode)
    : content_(content),
      byPosition_(std::move(byPosition)),
      order_(std::move(order)),
      responses_(responses),
      sound_(sound),
      fastMode_(fastMode),
      responseTimes_(byPosition_.size(), -1.0) {
    // Every position the order names must have its texts and its response.
    if (responses_.size() < byPosition_.size()) responses_.resize(byPosition_.size(), 2);
    std::vector<int> kept;
    for (int p : order_)
        if (p >= 0 && static_cast<std::size_t>(p) < byPosition_.size()) kept.push_back(p);
    order_ = std::move(kept);
}

int TrialModel::position() const {
    return order_.empty() ? -1 : order_[static_cast<std::size_t>(cursor_)];
}

bool TrialModel::correctOnRight() const {
    const int p = position();
    return p >= 0 && content_.rightSide(p);
}

const std::string& TrialModel::leftText() const {
    const int p = position();
    if (p < 0) return kEmpty;
    const TrialTexts& t = byPosition_[static_cast<std::size_t>(p)];
    return correctOnRight() ? t.foil : t.correct;
}

const std::string& TrialModel::rightText() const {
    const int p = position();
    if (p < 0) return kEmpty;
    const TrialTexts& t = byPosition_[static_cast<std::size_t>(p)];
    return correctOnRight() ? t.correct : t.foil;
}

ButtonColour TrialModel::leftColour() const {
    const int p = position();
    if (p < 0) return ButtonColour::White;
    const unsigned char r = responses_[static_cast<std::size_t>(p)];
    if (correctOnRight()) return r == 1 ? ButtonColour::Red : ButtonColour::White;
    return r == 0 ? ButtonColour::Green : ButtonColour::White;
}

ButtonColour TrialModel::rightColour() const {
    const int p = position();
    if (p < 0) return ButtonColour::White;
    const unsigned char r = responses_[static_cast<std::size_t>(p)];
    if (correctOnRight()) return r == 0 ? ButtonColour::Green : ButtonColour::White;
    return r == 1 ? ButtonColour::Red : ButtonColour::White;
}

const std::string& TrialModel::instruction() const { return content_.text(6); }
const std::string& TrialModel::leftLabel() const { return content_.text(7); }
const std::string& TrialModel::rightLabel() const { return content_.text(8); }
const std::string& TrialModel::previousText() const { return content_.text(20); }
const std::string& TrialModel::nextText() const { return content_.text(21); }
const std::string& TrialModel::passwordPrompt() const { return content_.text(0); }

TrialChoice TrialModel::choose(Side side, double eventTimeMs) {
    TrialChoice result;
    const int p = position();
    if (feedbackPending_ || p < 0) return result;
    result.accepted = true;
    result.correct = (side == Side::Right) == correctOnRight();
    responses_[static_cast<std::size_t>(p)] = result.correct ? 0 : 1;
    if (shownMs_ >= 0 && eventTimeMs >= 0)
        responseTimes_[static_cast<std::size_t>(p)] = eventTimeMs - shownMs_;
    if (sound_) sound_->play(result.correct ? SoundCue::Right : SoundCue::Wrong);
    feedbackPending_ = true;
    return result;
}

TrialStep TrialModel::feedbackElapsed(double nowMs) {
    if (!feedbackPending_) return TrialStep::Stay;
    feedbackPending_ = false;
    if (cursor_ + 1 == trialCount()) return TrialStep::Close;
    if (responses_[static_cast<std::size_t>(position())] == 2) return TrialStep::Stay;
    ++cursor_;
    shown(nowMs);
    return TrialStep::Advance;
}

bool TrialModel::next(double nowMs) {
    // Ignored in the feedback pause: the pause's own end advances, and a Next
    // there would skip a trial (and close on the last one unanswered).
    if (!fastMode_ || feedbackPending_ || trialCount() == 0) return false;
    if (cursor_ + 1 >= trialCount()) return false;
    if (responses_[static_cast<std::size_t>(position())] == 2) return false;
    ++cursor_;
    shown(nowMs);
    return true;
}

bool TrialModel::previous(double nowMs) {
    if (!fastMode_ || feedbackPending_ || cursor_ == 0) return false;
    --cursor_;
    shown(nowMs);
    return true;
}

void TrialModel::opened(double ms) {
    openedMs_ = ms;
    closedMs_ = ms;
    cursor_ = 0;
    feedbackPending_ = false;
    shown(ms);
}

void TrialModel::closed(double ms) { closedMs_ = ms; }

std::int32_t TrialModel::extraValue() const {
    const double elapsed = closedMs_ - openedMs_;
    return elapsed > 0 ? static_cast<std::int32_t>(std::floor(elapsed)) : 0;
}

void TrialModel::shown(double nowMs) { shownMs_ = nowMs; }

}  // namespace torv
