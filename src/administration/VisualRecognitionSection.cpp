/*
 * Presents picture trials, keeps a code and a time for each choice, and derives percentages and
 * mean times from them. Both arrays are indexed by storage position, not by the order of showing,
 * so scores do not depend on the shuffle. The delayed section reuses the trial screen, records and
 * scoring of the immediate one, overriding the trials, the record length and the title. Positions
 * [0, 2N) mean the same in both, which lets consistency be counted by comparing them; the delayed
 * section adds archetypes in [2N, 4N) and variations in [4N, 5N).
 */
#include "administration/VisualRecognitionSection.h"

#include <algorithm>
#include <cmath>

#include "administration/ContentLists.h"
#include "administration/PresentationModel.h"
#include "administration/RecognitionSection.h"
#include "administration/Screens.h"
#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "platform/Numbers.h"

namespace torv {

namespace {

// Without a picture list the count is 0, which leaves the arrays empty and makes percent() return
// -1.
int usableItems(const PictureList* list) {
    return list ? usableItemCount(*list, VisualImmediateRecognitionSection::kMaxItems) : 0;
}

// Whole milliseconds of an entered mean, never negative.
std::int32_t millisecondsOf(double seconds) {
    // Written as a negation so that NaN also gives 0, as zero and negative means do.
    if (!(seconds > 0)) return 0;
    const double ms = std::round(seconds * 1000);
    // Capped before the cast, because converting a double outside the 32-bit range is undefined.
    // 1.2345 s becomes 1235 ms or 1234 ms, depending on how the product is represented.
    return ms >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(ms);
}

TrialScreenTexts pictureTexts(const ContentList& list) {
    TrialScreenTexts t;
    t.leftLabel = list.text(8);
    t.rightLabel = list.text(9);
    t.previous = list.text(21);
    t.next = list.text(22);
    t.passwordPrompt = list.text(0);
    t.pictures = true;
    return t;
}

}  // namespace

VisualImmediateRecognitionSection::VisualImmediateRecognitionSection(const SectionContext& context,
                                                                     std::int32_t testId,
                                                                     std::int32_t versionId)
    : TestSection(context, testId, versionId), itemCount_(usableItems(pictureList_)) {
    // Two trials per item, all starting as 2, not answered. times_ is kept the same length, since
    // meanTime() indexes it with positions checked against responses_ only.
    responses_.assign(static_cast<std::size_t>(2 * itemCount_), 2);
    times_.assign(responses_.size(), 0);
}

std::unique_ptr<VisualImmediateRecognitionSection> VisualImmediateRecognitionSection::fromScore(
    const SectionContext& context, int correct, double correctMeanS, double wrongMeanS,
    std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<VisualImmediateRecognitionSection>(context, testId, versionId);
    const int n = 2 * section->itemCount_;
    const int k = std::clamp(correct, 0, n);
    // With N = 10 and 15 correct, positions 0 to 14 get code 0 and 15 to 19 get code 1, so score()
    // gives 75.
    for (int p = 0; p < n; ++p) section->responses_[static_cast<std::size_t>(p)] = p < k ? 0 : 1;
    // Must follow the codes, because setTimes() picks the mean by the code at each position.
    section->setTimes(0, n, correctMeanS, wrongMeanS);
    section->timesLoaded_ = section->save();
    return section;
}

void VisualImmediateRecognitionSection::setTimes(int first, int last, double correctMeanS,
                                                 double wrongMeanS) {
    // Only the upper end is clipped to the array; first must not be negative.
    for (int p = first; p < last && p < static_cast<int>(times_.size()); ++p)
        times_[static_cast<std::size_t>(p)] = millisecondsOf(
            responses_[static_cast<std::size_t>(p)] == 0 ? correctMeanS : wrongMeanS);
}

// Reads the record at most once after a success; a failed load is tried again on the next call.
bool VisualImmediateRecognitionSection::ensureLoaded() { return loaded_ || load(); }

int VisualImmediateRecognitionSection::zerosIn(int first, int last) const {
    int count = 0;
    // Both ends are clipped, so a range beyond the array counts only what exists. Codes other than
    // 0 add nothing, whether wrong, unanswered or damaged.
    for (int p = std::max(first, 0); p < last && p < static_cast<int>(responses_.size()); ++p)
        count += responses_[static_cast<std::size_t>(p)] == 0;
    return count;
}

double VisualImmediateRecognitionSection::percent(int count, int of, double scale) const {
    // `of` is the item count N, not the number of trials, and scale makes up for it: 50 for two
    // trials per item, 100 for one. No items gives -1, the same value as a missing record.
    if (of <= 0) return -1;
    return static_cast<double>(count) / of * scale;
}

double VisualImmediateRecognitionSection::score() {
    if (!ensureLoaded()) return -1;
    return percent(zerosIn(0, 2 * itemCount_), itemCount_, 50);
}

void VisualImmediateRecognitionSection::writeResults(std::vector<unsigned char>& out) const {
    // The record has a fixed length, so positions beyond the usable items are filled with 0. That
    // is also the code for correct, but readResults() stops at the size of responses_, so with an
    // unchanged item count the filling is never scored.
    for (int p = 0; p < maxResponses(); ++p)
        out.push_back(
            p < static_cast<int>(responses_.size()) ? responses_[static_cast<std::size_t>(p)] : 0);
}

void VisualImmediateRecognitionSection::writeTimes(std::vector<unsigned char>& out) const {
    for (int p = 0; p < maxResponses(); ++p) {
        unsigned char bytes[4];
        putI32(bytes,
               p < static_cast<int>(times_.size()) ? times_[static_cast<std::size_t>(p)] : 0);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

void VisualImmediateRecognitionSection::readResults(const unsigned char* data, std::size_t size) {
    // A short record changes only the leading positions; the rest keep their values.
    const std::size_t n = std::min(responses_.size(), size);
    std::copy(data, data + n, responses_.begin());
}

void VisualImmediateRecognitionSection::readTimes(const unsigned char* data, std::size_t size) {
    for (std::size_t p = 0; p < times_.size() && 4 * p + 4 <= size; ++p)
        times_[p] = getI32(data + 4 * p);
    // Entries that fit are taken even from a short record, but the times count as loaded only when
    // all are there: 20 positions need 80 bytes.
    timesLoaded_ = size >= 4 * times_.size();
}

bool VisualImmediateRecognitionSection::lookedComputerized() {
    if (!ensureLoaded()) return false;
    int changes = 0;
    // Only the recognition positions are compared, so the delayed section's archetypes and
    // variations have no influence.
    const std::size_t end = std::min(responses_.size(), static_cast<std::size_t>(2 * itemCount_));
    for (std::size_t p = 0; p + 1 < end; ++p)
        if (responses_[p] != responses_[p + 1]) ++changes;
    // Entered immediate scores are a run of 0 followed by a run of 1, hence one change at most.
    // Codes 0, 1, 0 make two changes and pass the threshold of 1; the delayed section requires
    // more than 3.
    return changes > changeThreshold();
}

double VisualImmediateRecognitionSection::meanTime(int first, int last, int code) {
    // A test without (valid) times would otherwise show 0.05 s.
    if (!timesLoaded_ && !(load() && timesLoaded_)) return 0;
    // Summed in 64 bits, since a few capped times would overflow 32.
    std::int64_t sum = 0;
    int count = 0;
    for (int p = std::max(first, 0); p < last && p < static_cast<int>(responses_.size()); ++p)
        if (responses_[static_cast<std::size_t>(p)] == code) {
            sum += times_[static_cast<std::size_t>(p)];
            ++count;
        }
    if (count == 0) return 0;
    // Times of 1200 and 1800 ms give 1500 * 0.001 + 0.05 = 1.55 s.
    return static_cast<double>(sum) / count * 0.001 + 0.05;
}

void VisualImmediateRecognitionSection::addTreeLines(std::vector<std::string>& lines) {
    // title() is virtual, so the delayed section gets this line under its own name.
    lines.push_back(formatC("%s = %.0lf%%", title(), score()));
}

std::vector<Trial> VisualImmediateRecognitionSection::trials() const {
    std::vector<Trial> out;
    if (!pictureList_) return out;
    // The shared list keeps its own order; each screen shuffles anew.
    PictureList ordered = *pictureList_;
    // The order is built for the usable items only, so that it agrees with the size of responses_.
    ordered.itemCount = itemCount_;
    ordered.buildOrder(static_cast<unsigned>(monotonicMs()));
    for (int p : ordered.order) {
        // An order value is also the storage position: 7 is the second trial of item 3, showing
        // name[2] and name[4] with the side from rightSecond.
        const PictureItem& item = pictureList_->items[static_cast<std::size_t>(p / 2)];
        const bool second = p % 2 == 1;
        out.push_back({p, item.name[second ? 2 : 1], item.name[second ? 4 : 3],
                       second ? item.rightSecond : item.rightFirst});
    }
    return out;
}

int VisualImmediateRecognitionSection::trialScreen() {
    if (!pictureList_ || !context_.screens) return 1;
    TrialModel model(trials(), pictureTexts(*pictureList_), responses_, context_.sound, fastMode_);
    model.opened(monotonicMs());
    const ScreenResult result = context_.screens->trialScreen(model);
    model.closed(monotonicMs());
    // The extra value and cursor are taken over even when the screen did not end with OK; the
    // times are not.
    extraValue_ = model.extraValue();
    cursor_ = model.cursor();
    if (result != ScreenResult::Ok) return 1;
    // A re-answered trial keeps only its last time; one never answered here
    // keeps what it had.
    const auto& rt = model.responseTimes();
    for (std::size_t p = 0; p < times_.size() && p < rt.size(); ++p)
        if (rt[p] >= 0)
            times_[p] = static_cast<std::int32_t>(std::min(std::round(rt[p]), 2147483647.0));
    // Makes meanTime() use the times just taken instead of loading a record over them.
    timesLoaded_ = true;
    return 0;
}

int VisualImmediateRecognitionSection::presentation() {
    if (!pictureList_ || !context_.screens) return 1;
    PresentationModel model(*pictureList_);
    const ScreenResult result = context_.screens->presentationScreen(model);
    cursor_ = 0;
    return result == ScreenResult::Ok ? 0 : 1;
}

int VisualImmediateRecognitionSection::run() {
    const std::string dummy = context_.catalog
                                  ? pickDummyName(context_.catalog->dataFolder(),
                                                  context_.catalog->namesFileOfId(versionId_))
                                  : std::string("D.T.M.");
    if (showTitleScreen(dummy, kPictureNotice)) return 1;
    // The pictures are shown twice. Each step returns nonzero when it does not complete, and the
    // short-circuit then skips all later ones.
    if (presentation() || presentation()) return 1;
    if (showTitleScreen("", "") || trialScreen()) return 1;
    return 0;  // the end-of-part lock follows once the answers are saved
}

int VisualImmediateRecognitionSection::runFast() {
    // The fast form goes straight to the trials, without presenting the pictures.
    if (showTitleScreen(text(5), "")) return 1;
    return trialScreen();
}

VisualDelayedRecognitionSection::VisualDelayedRecognitionSection(const SectionContext& context,
                                                                 std::int32_t testId,
                                                                 std::int32_t versionId)
    : VisualImmediateRecognitionSection(context, testId, versionId) {
    // The base constructor sized both arrays for 2N positions; five trials per item need 5N.
    responses_.assign(static_cast<std::size_t>(5 * itemCount_), 2);
    times_.assign(responses_.size(), 0);
}

std::unique_ptr<VisualDelayedRecognitionSection> VisualDelayedRecognitionSection::fromScore(
    const SectionContext& context, int drCorrect, int agreements, int irCorrect, int archetypes,
    int variations, const DelayedMeans& means, std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<VisualDelayedRecognitionSection>(context, testId, versionId);
    const int n = section->itemCount_;
    const auto pattern = delayedRecognitionPattern(2 * n, drCorrect, agreements, irCorrect);
    // Returns before save(), so nothing is written for counts that fit no pattern.
    if (!pattern) return nullptr;
    auto& responses = section->responses_;
    std::copy(pattern->begin(), pattern->end(), responses.begin());
    const int a = std::clamp(archetypes, 0, 2 * n);
    const int v = std::clamp(variations, 0, n);
    // With N = 10 and 12 archetypes, positions 20 to 31 are right and 32 to 39 wrong. The clamps
    // keep each count inside its own region.
    for (int p = 2 * n; p < 4 * n; ++p)
        responses[static_cast<std::size_t>(p)] = p < 2 * n + a ? 0 : 1;
    for (int p = 4 * n; p < 5 * n; ++p)
        responses[static_cast<std::size_t>(p)] = p < 4 * n + v ? 0 : 1;
    // The means come in pairs, right then wrong, one pair per region, and are applied once all
    // codes are set.
    section->setTimes(0, 2 * n, means.s[0], means.s[1]);
    section->setTimes(2 * n, 4 * n, means.s[2], means.s[3]);
    section->setTimes(4 * n, 5 * n, means.s[4], means.s[5]);
    section->timesLoaded_ = section->save();
    return section;
}

Trial VisualDelayedRecognitionSection::trialOf(const PictureItem& item, int b, int items) {
    const int k = b / 5;
    const int n = items;
    // Trial b belongs to item b / 5, and b % 5 picks its kind. With 10 items, b = 13 is kind 3 of
    // item 2 and is stored at 20 + 4 + 1 = 25; b = 12 is that item's variation, stored at 42.
    // Kinds 0 and 4 keep the position, first name and side of the immediate trials but take
    // another second name. Kinds 1 and 3 put name[4] and name[3], second names there, first.
    switch (b % 5) {
        case 0:
            return {2 * k, item.name[1], item.name[5], item.rightFirst};
        case 1:
            return {2 * n + 2 * k, item.name[4], item.name[9], item.rightSecond};
        case 2:
            return {4 * n + k, item.name[0], item.name[7], item.rightFirst};
        case 3:
            return {2 * n + 2 * k + 1, item.name[3], item.name[8], item.rightFirst};
        default:
            return {2 * k + 1, item.name[2], item.name[6], item.rightSecond};
    }
}

std::vector<Trial> VisualDelayedRecognitionSection::trials() const {
    std::vector<Trial> out;
    if (!pictureList_) return out;
    // Trials follow b without shuffling, so each item's five trials come in succession.
    for (int b = 0; b < 5 * itemCount_; ++b)
        out.push_back(trialOf(pictureList_->items[static_cast<std::size_t>(b / 5)], b, itemCount_));
    return out;
}

int VisualDelayedRecognitionSection::run() {
    if (showTitleScreen("", "") || trialScreen()) return 1;
    return 0;  // the end-of-part lock follows once the answers are saved
}

int VisualDelayedRecognitionSection::runFast() {
    if (showTitleScreen(text(11), "")) return 1;
    return trialScreen();
}

double VisualDelayedRecognitionSection::consistency() {
    if (!ensureLoaded()) return -1;
    // A temporary section for the same test reads the immediate record, leaving this section's
    // answers untouched.
    VisualImmediateRecognitionSection immediate(context_, testId_, versionId_);
    if (!immediate.load()) return -1;
    int agreements = 0;
    const auto& vir = immediate.responses();
    // Equal codes agree whatever they are, so two wrong or two unanswered choices count as well.
    // With 10 items, 18 agreements give 90.
    for (int p = 0; p < 2 * itemCount_ && p < static_cast<int>(vir.size()); ++p)
        if (responses_[static_cast<std::size_t>(p)] == vir[static_cast<std::size_t>(p)])
            ++agreements;
    return percent(agreements, itemCount_, 50);
}

double VisualDelayedRecognitionSection::archetypes() {
    if (!ensureLoaded()) return -1;
    return percent(zerosIn(2 * itemCount_, 4 * itemCount_), itemCount_, 50);
}

double VisualDelayedRecognitionSection::variations() {
    if (!ensureLoaded()) return -1;
    // One variation per item, hence scale 100: 7 right of 10 give 70.
    return percent(zerosIn(4 * itemCount_, 5 * itemCount_), itemCount_, 100);
}

void VisualDelayedRecognitionSection::addTreeLines(std::vector<std::string>& lines) {
    VisualImmediateRecognitionSection::addTreeLines(lines);
    lines.push_back(formatC("%s = %.0lf%%", "Visual Consistency", consistency()));
    lines.push_back(formatC("%s = %.0lf%%", "Visual Archetypes", archetypes()));
    lines.push_back(formatC("%s = %.0lf%%", "Visual Variations", variations()));
}

}  // namespace torv
