/*
 * Runs the free recall tally for picture versions and builds the same slots from an entered score.
 * Both run methods show a title screen first and then the dialog, whose tally replaces the slots
 * only after OK. The item count comes from the picture list, so without one there are no slots and
 * the dialog returns 1.
 */
#include "administration/VisualFreeRecallSection.h"

#include <algorithm>

#include "administration/ContentLists.h"
#include "administration/Screens.h"
#include "platform/Numbers.h"

namespace torv {

VisualFreeRecallSection::VisualFreeRecallSection(const SectionContext& context, std::int32_t testId,
                                                 std::int32_t versionId)
    : FreeRecallSection(context, testId, versionId) {
    // A base constructor cannot reach this itemCount() override, so the slots are sized here, four
    // per item.
    slots_.assign(static_cast<std::size_t>(4 * itemCount()), RecallSlot{});
}

std::unique_ptr<VisualFreeRecallSection> VisualFreeRecallSection::fromScore(
    const SectionContext& context, int k, std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<VisualFreeRecallSection>(context, testId, versionId);
    const int slots = static_cast<int>(section->slots_.size());
    for (int i = 0; i < std::clamp(k, 0, slots); ++i)
        section->slots_[static_cast<std::size_t>(i)].timesNamed = 1;
    section->save();
    return section;
}

int VisualFreeRecallSection::itemCount() const {
    return pictureList_ ? usableItemCount(*pictureList_, kRecordSlots / 4) : 0;
}

int VisualFreeRecallSection::runDialog() {
    if (!pictureList_ || !context_.screens) return 1;
    FreeRecallModel model(*pictureList_);
    if (context_.screens->freeRecall(model) != ScreenResult::Ok) return 1;
    slots_ = model.tallySlots();
    return 0;
}

int VisualFreeRecallSection::run() {
    if (showTitleScreen(std::string(), std::string()) != 0) return 1;
    return runDialog();
}

int VisualFreeRecallSection::runFast() {
    if (showTitleScreen(text(23), std::string()) != 0) return 1;
    return runDialog();
}

void VisualFreeRecallSection::addTreeLines(std::vector<std::string>& lines) {
    // A score of -1 adds no line, so it is not shown as a percentage.
    const double value = score();
    if (value != -1) lines.push_back(formatC("Visual Free Recall = %.0lf%%", value));
}

}  // namespace torv
