/*
 * Copies the question and its two captions from three consecutive texts; a missing one becomes
 * empty.
 */
#include "administration/EffortModel.h"

#include "administration/ContentLists.h"

namespace torv {

EffortModel::EffortModel(const ContentList& content, bool pictureVersion) {
    const int first = pictureVersion ? 30 : 29;
    question_ = content.text(first);
    yes_ = content.text(first + 1);
    no_ = content.text(first + 2);
}

}  // namespace torv
