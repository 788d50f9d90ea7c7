/*
 * Steps through a list of picture names, one per timer period: start() shows step 0 and leaves the
 * cursor on the next, and tick() shows the picture under the cursor until none is left.
 */
#include "administration/PresentationModel.h"

#include "administration/ContentLists.h"

namespace torv {

namespace {

const std::string kEmpty;

std::vector<std::string> studiedPictures(const PictureList& list) {
    std::vector<std::string> names;
    const int n = usableItemCount(list);
    for (int i = 0; i < n; ++i) names.push_back(list.items[static_cast<std::size_t>(i)].name[0]);
    return names;
}

}  // namespace

PresentationModel::PresentationModel(std::vector<std::string> pictures, int displayMs,
                                     std::string passwordPrompt)
    : pictures_(std::move(pictures)),
      displayMs_(displayMs),
      passwordPrompt_(std::move(passwordPrompt)) {}

PresentationModel::PresentationModel(const PictureList& list)
    : PresentationModel(studiedPictures(list), list.displayMs, list.text(0)) {}

void PresentationModel::start() {
    finished_ = false;
    cursor_ = 0;
    step_ = -1;
    // Without pictures step_ stays -1 and the first tick finishes.
    if (stepCount() == 0) return;
    step_ = 0;
    cursor_ = 1;
}

bool PresentationModel::tick() {
    if (finished_) return false;
    // With three pictures two ticks show steps 1 and 2 and the third ends the run, so the last
    // picture also gets its full period; step_ stays on it.
    if (cursor_ >= stepCount()) {
        cursor_ = 0;
        finished_ = true;
        return false;
    }
    step_ = cursor_++;
    return true;
}

const std::string& PresentationModel::picture() const {
    return step_ < 0 ? kEmpty : pictures_[static_cast<std::size_t>(step_)];
}

}  // namespace torv
