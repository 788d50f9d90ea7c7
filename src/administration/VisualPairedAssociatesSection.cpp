/*
 * Runs the paired associates dialog for picture versions and builds the same responses from an
 * entered score. There is one response per usable picture item, and the expected answer is the
 * item's name[2]. The dialog's answers reach responses_ only after OK; a missing picture list
 * gives zero items and makes the dialog return 1.
 */
#include "administration/VisualPairedAssociatesSection.h"

#include <algorithm>

#include "administration/ContentLists.h"
#include "administration/PairedAssociatesModel.h"
#include "administration/Screens.h"

namespace torv {

VisualPairedAssociatesSection::VisualPairedAssociatesSection(const SectionContext& context,
                                                             std::int32_t testId,
                                                             std::int32_t versionId)
    : PairedAssociatesSection(context, testId, versionId) {
    responses_.assign(static_cast<std::size_t>(itemCount()), std::string());
}

std::unique_ptr<VisualPairedAssociatesSection> VisualPairedAssociatesSection::fromScore(
    const SectionContext& context, int k, std::int32_t versionId, std::int32_t testId) {
    auto section = std::make_unique<VisualPairedAssociatesSection>(context, testId, versionId);
    const int n = section->itemCount();
    for (int i = 0; i < std::clamp(k, 0, n); ++i)
        section->responses_[static_cast<std::size_t>(i)] = section->expectedAnswer(i);
    section->save();
    return section;
}

int VisualPairedAssociatesSection::itemCount() const {
    return pictureList_ ? usableItemCount(*pictureList_, kMaxItems) : 0;
}

std::string VisualPairedAssociatesSection::expectedAnswer(int item) const {
    // Needs a picture list and an item within itemCount(); fromScore keeps to this because its
    // loop is empty when the count is 0.
    return pictureList_->items[static_cast<std::size_t>(item)].name[2];
}

std::string VisualPairedAssociatesSection::title() const {
    return pictureList_ ? pictureList_->text(14) : std::string();
}

int VisualPairedAssociatesSection::runDialog() {
    if (!pictureList_ || !context_.screens) return 1;
    PairedAssociatesModel model(*pictureList_);
    if (context_.screens->pairedAssociates(model) != ScreenResult::Ok) return 1;
    responses_ = model.responses();
    // Keeps one response per usable item, whatever length the model returned.
    responses_.resize(static_cast<std::size_t>(itemCount()));
    return 0;
}

int VisualPairedAssociatesSection::run() { return runDialog(); }

}  // namespace torv
