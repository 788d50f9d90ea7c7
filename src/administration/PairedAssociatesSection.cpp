/*
 * Keeps one answer text per item of the paired associates section and scores it by comparing with
 * the second word of each pair, ignoring case. The answers come from the dialog, from record
 * bytes, or from fromScore(), which fills in expected answers. Right or wrong is not stored: it is
 * worked out from the texts and the word list each time.
 */
#include "administration/PairedAssociatesSection.h"

#include <algorithm>
#include <cstring>

#include "administration/ContentLists.h"
#include "administration/PairedAssociatesModel.h"
#include "administration/Screens.h"
#include "administration/TextCase.h"
#include "platform/Numbers.h"

namespace torv {

PairedAssociatesSection::PairedAssociatesSection(const SectionContext& context, std::int32_t testId,
                                                 std::int32_t versionId)
    : TestSection(context, testId, versionId) {
    responses_.assign(static_cast<std::size_t>(itemCount()), std::string());
}

std::unique_ptr<PairedAssociatesSection> PairedAssociatesSection::fromScore(
    const SectionContext& context, int k, std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<PairedAssociatesSection>(context, testId, versionId);
    const int n = section->itemCount();
    // The first k items get their expected answer and the others stay empty, so 5 of 8 scores
    // 62.5. The clamp turns a negative k into 0 and one above n into n.
    for (int i = 0; i < std::clamp(k, 0, n); ++i)
        section->responses_[static_cast<std::size_t>(i)] = section->expectedAnswer(i);
    section->save();
    return section;
}

int PairedAssociatesSection::itemCount() const {
    if (!wordList_) return 0;
    return usableItemCount(*wordList_, kMaxItems);
}

std::string PairedAssociatesSection::expectedAnswer(int item) const {
    // Does no checks: callers need a word list and an item below itemCount(), which is 0 without a
    // list.
    return wordList_->items[static_cast<std::size_t>(item)].word[1];
}

std::string PairedAssociatesSection::title() const {
    return wordList_ ? wordList_->text(13) : std::string();
}

bool PairedAssociatesSection::answeredRight(int item) const {
    if (item < 0 || item >= itemCount() || static_cast<std::size_t>(item) >= responses_.size()) return false;
    return equalsIgnoreCase1252(responses_[static_cast<std::size_t>(item)], expectedAnswer(item));
}

double PairedAssociatesSection::score() {
    if (!loaded_ && !load()) return -1;
    const int n = itemCount();
    if (n == 0) return -1;  // no content to score against
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (answeredRight(i)) ++count;
    return static_cast<double>(count) / n * 100;
}

bool PairedAssociatesSection::hasUnanswered() {
    if (!loaded_ && !load()) return false;
    const int n = itemCount();
    int i = 0;
    // Steps over the right answers at the start; from the first other answer on, one empty text is
    // enough. A wrong answer is not unanswered: right, wrong, empty gives true, while right,
    // wrong, right gives false.
    while (i < n &&
           equalsIgnoreCase1252(responses_[static_cast<std::size_t>(i)], expectedAnswer(i)))
        ++i;
    for (; i < n; ++i)
        if (responses_[static_cast<std::size_t>(i)].empty()) return true;
    return false;
}

void PairedAssociatesSection::writeResults(std::vector<unsigned char>& out) const {
    const std::size_t start = out.size();
    // The whole block is zeroed first, so short answers end in zeros and unused fields are empty.
    out.resize(start + kMaxItems * kResponseSize, 0);
    for (std::size_t i = 0; i < responses_.size() && i < kMaxItems; ++i) {
        const std::string& text = responses_[i];
        std::memcpy(out.data() + start + i * kResponseSize, text.data(),
                    std::min(text.size(), kResponseSize));
    }
}

void PairedAssociatesSection::readResults(const unsigned char* data, std::size_t size) {
    const int n = itemCount();
    responses_.assign(static_cast<std::size_t>(n), std::string());
    // A field counts only if all its bytes are there; items beyond the data keep an empty answer.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n) && (i + 1) * kResponseSize <= size;
         ++i) {
        const char* field = reinterpret_cast<const char*>(data + i * kResponseSize);
        // An answer that fills its field has no terminating zero, so the length is bounded by the
        // field size.
        responses_[i].assign(field, strnlen(field, kResponseSize));
    }
}

int PairedAssociatesSection::runDialog() {
    if (!wordList_ || !context_.screens) return 1;
    PairedAssociatesModel model(*wordList_);
    if (context_.screens->pairedAssociates(model) != ScreenResult::Ok) return 1;
    // Copied only after Ok, so a cancelled dialog keeps the earlier answers.
    responses_ = model.responses();
    return 0;
}

// Goes straight to the dialog, whereas runFast() puts a title screen before it.
int PairedAssociatesSection::run() { return runDialog(); }

int PairedAssociatesSection::runFast() {
    if (showTitleScreen(title(), std::string()) != 0) return 1;
    return runDialog();
}

void PairedAssociatesSection::addTreeLines(std::vector<std::string>& lines) {
    const double value = score();
    // A score of -1 is passed on as well, so this section adds a line in every case.
    lines.push_back(scoreLine(title(), value));
}

}  // namespace torv
