/*
 * Runs the word recognition trials, keeps one answer byte per position, two positions per item,
 * and turns the bytes into percentages. The sections share responses_: the trial model is handed
 * it, readResults() and the entered counts fill it, and the score, the consistency and the change
 * count read it. Those readers call ensureLoaded() first, which loads the record if it is not held
 * yet. The delayed section reuses the trial and the scoring with other foils and texts, and adds a
 * comparison with the immediate answers.
 */
#include "administration/RecognitionSection.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "administration/ContentLists.h"
#include "administration/Screens.h"
#include "administration/StudyModel.h"
#include "administration/TrialModel.h"
#include "administration/VersionCatalog.h"
#include "platform/Numbers.h"

namespace torv {

namespace {

// The record holds 20 answers: items beyond the tenth are never asked.
int usableItems(const WordList* list) {
    return list ? usableItemCount(*list, ImmediateRecognitionSection::kMaxPositions / 2) : 0;
}

}  // namespace

// Example with n 20, 15 right, 13 agreements and IR 16: x is (20 - 13 - 1) / 2 = 3, so positions
// 0-2 are wrong, 3-14 right, 15-16 wrong and 17-19 right. That makes 12 + 3 = 15 right, and the
// agreements at 3-14 and 16 make 13.
std::optional<std::vector<unsigned char>> delayedRecognitionPattern(int n, int drCorrect,
                                                                    int agreements, int irCorrect) {
    // Wrong answers placed where IR was right (the front) and right answers
    // where IR was wrong (the back) each cost one agreement.
    const int x = (n - agreements - std::abs(irCorrect - drCorrect)) / 2;
    if (x < 0) return std::nullopt;
    std::vector<unsigned char> responses(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (int p = 0; p < n; ++p) {
        unsigned char r = 0;
        if (p < x)
            r = 1;
        else if (p < drCorrect)
            r = 0;
        else if (p < n - x)
            r = 1;
        responses[static_cast<std::size_t>(p)] = r;
    }
    // The placement fits only some counts (20/20/18 would give 19/19): it
    // stands only when it gives exactly the counts asked for.
    int right = 0, agree = 0;
    for (int p = 0; p < n; ++p) {
        const unsigned char r = responses[static_cast<std::size_t>(p)];
        right += r == 0;
        agree += r == (p < irCorrect ? 0 : 1);
    }
    // The division by two drops an odd remainder, and -1 / 2 gives 0 and passes the test on x;
    // this comparison rejects those counts.
    if (n <= 0 || right != drCorrect || agree != agreements) return std::nullopt;
    return responses;
}

ImmediateRecognitionSection::ImmediateRecognitionSection(const SectionContext& context,
                                                         std::int32_t testId,
                                                         std::int32_t versionId)
    : TestSection(context, testId, versionId), itemCount_(usableItems(wordList_)) {
    responses_.assign(static_cast<std::size_t>(2 * itemCount_), 2);
}

std::unique_ptr<ImmediateRecognitionSection> ImmediateRecognitionSection::fromScore(
    const SectionContext& context, int correct, std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<ImmediateRecognitionSection>(context, testId, versionId);
    section->enterCorrect(correct);
    section->save();
    return section;
}

void ImmediateRecognitionSection::enterCorrect(int correct) {
    for (int p = 0; p < 2 * itemCount_; ++p)
        responses_[static_cast<std::size_t>(p)] = p < correct ? 0 : 1;
}

double ImmediateRecognitionSection::percentOf(int count) const {
    if (itemCount_ <= 0) return -1;
    // Two positions per item make each worth 50 / itemCount_ percent: with 10 items, 15 right give
    // 15 / 10 * 50 = 75.
    return static_cast<double>(count) / itemCount_ * 50;
}

bool ImmediateRecognitionSection::ensureLoaded() { return loaded_ || load(); }

double ImmediateRecognitionSection::score() {
    if (!ensureLoaded()) return -1;
    return percentOf(static_cast<int>(std::count(responses_.begin(), responses_.end(), 0)));
}

// The answer block is 20 bytes whatever the item count: 8 items give 16 answers and 4 zeros. Zero
// also means right, but readResults() copies back no more than responses_ holds, so the padding is
// not scored.
void ImmediateRecognitionSection::writeResults(std::vector<unsigned char>& out) const {
    for (int p = 0; p < kMaxPositions; ++p)
        out.push_back(
            p < static_cast<int>(responses_.size()) ? responses_[static_cast<std::size_t>(p)] : 0);
}

void ImmediateRecognitionSection::readResults(const unsigned char* data, std::size_t size) {
    const std::size_t n = std::min(responses_.size(), size);
    std::copy(data, data + n, responses_.begin());
}

// Entered counts leave few changes between neighbours: the immediate pattern is right then wrong,
// at most 1 change, and the delayed one wrong, right, wrong, right, at most 3. Those are the
// thresholds, so it takes more changes to return true; a trial answered all right has 0 and
// returns false.
bool ImmediateRecognitionSection::lookedComputerized() {
    if (!ensureLoaded()) return false;
    int changes = 0;
    for (std::size_t p = 0; p + 1 < responses_.size(); ++p)
        if (responses_[p] != responses_[p + 1]) ++changes;
    return changes > changeThreshold();
}

void ImmediateRecognitionSection::addTreeLines(std::vector<std::string>& lines) {
    const double value = score();
    lines.push_back(scoreLine(title(), value));
}

// Returns 0 when the screen ended with Ok and 1 otherwise, so run() can chain its steps with ||
// and stop at the first one broken off.
int ImmediateRecognitionSection::studyScreen() {
    if (!wordList_ || !context_.screens) return 1;
    StudyModel model(*wordList_);
    const ScreenResult result = context_.screens->studyScreen(model);
    cursor_ = 0;
    return result == ScreenResult::Ok ? 0 : 1;
}

int ImmediateRecognitionSection::trialScreen() {
    if (!wordList_ || !context_.screens) return 1;
    std::vector<TrialTexts> texts;
    // Position 7, for example, is the second word of item 3, shown with foil word[3], or word[5]
    // in the delayed section.
    for (int p = 0; p < 2 * itemCount_; ++p) {
        const WordItem& item = wordList_->items[static_cast<std::size_t>(p / 2)];
        const bool second = p % 2 == 1;
        texts.push_back(
            {item.word[second ? 1 : 0], item.word[static_cast<std::size_t>(foilWord(second))]});
    }
    // The shared list keeps its own order; each screen shuffles anew.
    WordList ordered = *wordList_;
    ordered.buildOrder(static_cast<unsigned>(monotonicMs()));
    TrialModel model(*wordList_, std::move(texts), std::move(ordered.order), responses_,
                     context_.sound, fastMode_);
    model.opened(monotonicMs());
    const ScreenResult result = context_.screens->trialScreen(model);
    // The closing time goes in before the extra value and the cursor are taken, and both are taken
    // for a broken-off trial too.
    model.closed(monotonicMs());
    extraValue_ = model.extraValue();
    cursor_ = model.cursor();
    return result == ScreenResult::Ok ? 0 : 1;
}

int ImmediateRecognitionSection::run() {
    const std::string dummy = context_.catalog
                                  ? pickDummyName(context_.catalog->dataFolder(),
                                                  context_.catalog->namesFileOfId(versionId_))
                                  : std::string("D.T.M.");
    if (showTitleScreen(dummy, "")) return 1;
    if (showInstructions(text(2)) || studyScreen()) return 1;
    if (showInstructions(text(3)) || studyScreen()) return 1;
    if (showInstructions(text(5)) || trialScreen()) return 1;
    return 0;  // the end-of-part lock follows once the answers are saved
}

int ImmediateRecognitionSection::runFast() {
    if (showTitleScreen(text(4), "")) return 1;
    return trialScreen();
}

DelayedRecognitionSection::DelayedRecognitionSection(const SectionContext& context,
                                                     std::int32_t testId, std::int32_t versionId)
    : ImmediateRecognitionSection(context, testId, versionId) {}

std::unique_ptr<DelayedRecognitionSection> DelayedRecognitionSection::fromScore(
    const SectionContext& context, int drCorrect, int agreements, int irCorrect,
    std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<DelayedRecognitionSection>(context, testId, versionId);
    if (!section->enterCounts(drCorrect, agreements, irCorrect)) return nullptr;
    section->save();
    return section;
}

bool DelayedRecognitionSection::enterCounts(int drCorrect, int agreements, int irCorrect) {
    auto pattern = delayedRecognitionPattern(2 * itemCount_, drCorrect, agreements, irCorrect);
    if (!pattern) return false;
    responses_ = std::move(*pattern);
    return true;
}

int DelayedRecognitionSection::run() {
    if (showInstructions(text(12)) || trialScreen()) return 1;
    return 0;  // the end-of-part lock follows once the answers are saved
}

int DelayedRecognitionSection::runFast() {
    if (showTitleScreen(text(10), "")) return 1;
    return trialScreen();
}

// The immediate answers come from a temporary section of the same test and version, loaded from
// its own record. If that load fails, its busy() is merged into busy_, where a flag already set
// stays set.
double DelayedRecognitionSection::consistency() {
    if (!ensureLoaded()) return -1;
    ImmediateRecognitionSection immediate(context_, testId_, versionId_);
    if (!immediate.load()) {
        busy_ = busy_ || immediate.busy();
        return -1;
    }
    return consistencyWith(immediate.responses());
}

double DelayedRecognitionSection::consistencyWith(const std::vector<unsigned char>& ir) {
    return consistencyWith(ir.data(), ir.size());
}

// Compares up to the shorter length, but the divisor stays the item count, so positions missing
// from ir lower the percentage. With 10 items, 18 equal answers give 90.
double DelayedRecognitionSection::consistencyWith(const unsigned char* ir, std::size_t count) {
    if (!ensureLoaded()) return -1;
    int agreements = 0;
    for (std::size_t p = 0; p < responses_.size() && p < count; ++p)
        if (responses_[p] == ir[p]) ++agreements;
    return percentOf(agreements);
}

void DelayedRecognitionSection::addTreeLines(std::vector<std::string>& lines) {
    ImmediateRecognitionSection::addTreeLines(lines);
    consistencyLine(lines);
}

void DelayedRecognitionSection::consistencyLine(std::vector<std::string>& lines) {
    const double value = consistency();
    lines.push_back(scoreLine("Consistency", value));
}

}  // namespace torv
