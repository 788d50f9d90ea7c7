/*
 * Steps through word pairs in two beats each, the first word alone and then with its partner.
 * start() shows step 0, and each tick() shows the step at cursor_, which runs one ahead of step_.
 * One tick beyond the last step ends the run.
 */
#include "administration/StudyModel.h"

#include "administration/ContentLists.h"

namespace torv {

namespace {
const std::string kEmpty;

std::vector<std::pair<std::string, std::string>> pairsOf(const WordList& list) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(list.items.size());
    for (const WordItem& item : list.items) pairs.emplace_back(item.word[0], item.word[1]);
    return pairs;
}
}  // namespace

StudyModel::StudyModel(std::vector<std::pair<std::string, std::string>> pairs, int displayMs,
                       std::string passwordPrompt)
    : pairs_(std::move(pairs)), displayMs_(displayMs), passwordPrompt_(std::move(passwordPrompt)) {}

StudyModel::StudyModel(const WordList& list)
    : StudyModel(pairsOf(list), list.displayMs, list.text(0)) {}

void StudyModel::start() {
    finished_ = false;
    cursor_ = 0;
    step_ = -1;
    if (stepCount() == 0) return;
    show(0);
    cursor_ = 1;
}

bool StudyModel::tick() {
    if (finished_) return false;
    // Two pairs make 4 steps: start() shows 0, three ticks show 1 to 3, and the fourth ends the
    // run.
    if (cursor_ >= stepCount()) {
        cursor_ = 0;
        finished_ = true;
        firstChanged_ = false;
        return false;
    }
    show(cursor_);
    ++cursor_;
    return true;
}

void StudyModel::show(int step) {
    const bool hadStep = step_ >= 0;
    // Taken before step_ changes, because firstWord() reads step_. Neighbouring rows with equal
    // first words count as unchanged.
    const std::string previous = firstWord();
    step_ = step;
    firstChanged_ = !hadStep || firstWord() != previous;
}

const std::string& StudyModel::firstWord() const {
    if (step_ < 0) return kEmpty;
    return pairs_[static_cast<std::size_t>(step_ / 2)].first;
}

const std::string& StudyModel::secondWord() const {
    if (step_ < 0 || step_ % 2 == 0) return kEmpty;
    return pairs_[static_cast<std::size_t>(step_ / 2)].second;
}

}  // namespace torv
