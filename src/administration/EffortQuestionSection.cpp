/*
 * Holds the effort answer as a single byte, which comes from the screen, an imported text or the
 * stored record. The base class does the saving and loading, calling back writeResults and
 * readResults for that byte.
 */
#include "administration/EffortQuestionSection.h"

#include "administration/ContentLists.h"
#include "administration/EffortModel.h"
#include "administration/Screens.h"
#include "administration/TextCase.h"

namespace torv {

EffortQuestionSection::EffortQuestionSection(const SectionContext& context, std::int32_t testId,
                                             std::int32_t versionId)
    : TestSection(context, testId, versionId) {}

std::unique_ptr<EffortQuestionSection> EffortQuestionSection::fromAnswerText(
    const SectionContext& context, const std::string& text, std::int32_t versionId,
    std::int32_t testId) {
    auto section = std::make_unique<EffortQuestionSection>(context, testId, versionId);
    section->answer_ = equalsIgnoreCase1252(text, "Yes")  ? 1
                       : equalsIgnoreCase1252(text, "No") ? 2
                                                          : 0;
    // Saved even when the text was not recognized, as answer 0.
    section->save();
    return section;
}

double EffortQuestionSection::score() {
    // Reads the record on first need; a failed load scores like no answer.
    if (!loaded_ && !load()) return 0;
    return answer_;
}

void EffortQuestionSection::writeResults(std::vector<unsigned char>& out) const {
    out.push_back(answer_);
}

void EffortQuestionSection::readResults(const unsigned char* data, std::size_t size) {
    // An empty record must not be dereferenced and counts as unanswered.
    answer_ = size >= 1 ? data[0] : 0;
}

int EffortQuestionSection::ask() {
    const ContentList* list = content();
    if (!list || !context_.screens) return 1;
    EffortModel model(*list, isPictureVersion());
    // Returns 1 and leaves answer_ as it was when the screen closes without OK; 0 means an answer
    // was taken.
    if (context_.screens->effortQuestion(model) != ScreenResult::Ok) return 1;
    answer_ = static_cast<std::uint8_t>(model.answer());
    return 0;
}

int EffortQuestionSection::run() { return ask(); }

int EffortQuestionSection::runFast() { return ask(); }

}  // namespace torv
