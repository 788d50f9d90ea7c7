/*
 * Holds the free recall tally as 4n slots for n list items and turns it into a score, a fixed
 * 80-slot record and a tree line. The slots come from the examiner's dialog, from record bytes in
 * readResults(), or from an entered count in fromScore(). score() and hasAnyWord() load the record
 * first when it is not loaded yet.
 */
#include "administration/FreeRecallSection.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "administration/ContentLists.h"
#include "administration/Screens.h"
#include "platform/Numbers.h"

namespace torv {

namespace {

void putSlot(unsigned char* at, const RecallSlot& slot) {
    at[0] = slot.timesNamed;
    std::memcpy(at + 1, slot.word.data(), slot.word.size());
    at[31] = slot.intrusion;
}

}  // namespace

FreeRecallSection::FreeRecallSection(const SectionContext& context, std::int32_t testId,
                                     std::int32_t versionId)
    : TestSection(context, testId, versionId) {
    // A virtual call made during construction gets this class's itemCount(), so the size comes
    // from the word list even when a derived class is being built. Without a word list slots_
    // stays empty.
    slots_.assign(static_cast<std::size_t>(4 * itemCount()), RecallSlot{});
}

std::unique_ptr<FreeRecallSection> FreeRecallSection::fromScore(const SectionContext& context,
                                                                int k, std::int32_t versionId,
                                                                std::int32_t testId) {
    auto section = std::make_unique<FreeRecallSection>(context, testId, versionId);
    const int slots = static_cast<int>(section->slots_.size());
    for (int i = 0; i < std::clamp(k, 0, slots); ++i)
        section->slots_[static_cast<std::size_t>(i)].timesNamed = 1;
    section->save();
    return section;
}

int FreeRecallSection::itemCount() const {
    if (!wordList_) return 0;
    // Each item needs four slots, so the 80 slots of the record hold at most 20 items.
    return usableItemCount(*wordList_, kRecordSlots / 4);
}

double FreeRecallSection::score() {
    if (!loaded_ && !load()) return -1;
    const int n = itemCount();
    if (n == 0) return -1;  // no content to score against
    const auto count = std::count_if(slots_.begin(), slots_.end(), [](const RecallSlot& slot) {
        return slot.intrusion == 0 && slot.timesNamed != 0;
    });
    // There are two targets per item, so count / (2n) * 100 becomes count / n * 50: with 8 items,
    // 12 targets named give 12 / 8 * 50 = 75. Naming a word repeatedly counts once.
    return static_cast<double>(count) / n * 50;
}

bool FreeRecallSection::hasAnyWord() {
    if (!loaded_ && !load()) return false;
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const RecallSlot& slot) { return slot.word[0] != '\0'; });
}

void FreeRecallSection::writeResults(std::vector<unsigned char>& out) const {
    const std::size_t start = out.size();
    out.resize(start + kRecordSlots * kSlotSize, 0);
    // The slots after the section's own are copies of slot 0, never read.
    const RecallSlot filler = slots_.empty() ? RecallSlot{} : slots_[0];
    for (std::size_t i = 0; i < kRecordSlots; ++i)
        putSlot(out.data() + start + i * kSlotSize, i < slots_.size() ? slots_[i] : filler);
}

void FreeRecallSection::readResults(const unsigned char* data, std::size_t size) {
    const std::size_t n = static_cast<std::size_t>(4 * itemCount());
    slots_.resize(n);
    // A slot in memory is laid out as the slot in the record.
    static_assert(sizeof(RecallSlot) == kSlotSize && std::is_trivially_copyable_v<RecallSlot>);
    // Only whole slots are taken: 100 bytes give 3 slots, and the remaining slots are zeroed
    // below.
    const std::size_t whole = std::min(n, size / kSlotSize);
    if (whole > 0) std::memcpy(slots_.data(), data, whole * kSlotSize);
    std::fill(slots_.begin() + static_cast<std::ptrdiff_t>(whole), slots_.end(), RecallSlot{});
}

int FreeRecallSection::runDialog() {
    if (!wordList_ || !context_.screens) return 1;
    FreeRecallModel model(*wordList_);
    // A dialog that does not end with Ok leaves the earlier tally untouched.
    if (context_.screens->freeRecall(model) != ScreenResult::Ok) return 1;
    slots_ = model.tallySlots();
    return 0;
}

int FreeRecallSection::run() {
    if (showInstructions(wordList_ ? wordList_->text(23) : std::string()) != 0) return 1;
    return runDialog();
}

int FreeRecallSection::runFast() {
    if (showTitleScreen(wordList_ ? wordList_->text(22) : std::string(), std::string()) != 0)
        return 1;
    return runDialog();
}

void FreeRecallSection::addTreeLines(std::vector<std::string>& lines) {
    // score() comes first because it may call load(), and busy_ is looked at only afterwards.
    const double value = score();
    if (busy_) lines.push_back("Free Recall (busy, try again)");
    else if (value != -1) lines.push_back(formatC("Free Recall = %.0lf%%", value));
}

}  // namespace torv
