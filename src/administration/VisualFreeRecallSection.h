// Visual free recall, the fourth section of a non-verbal administration: the
// tally of the pictures of the learned pairs the patient named, and of what
// was named that is not pictured.
#pragma once

#include <memory>

#include "administration/FreeRecallSection.h"

namespace torv {

class VisualFreeRecallSection : public FreeRecallSection {
public:
    VisualFreeRecallSection(const SectionContext& context, std::int32_t testId,
                            std::int32_t versionId);

    // The first k slots named once, with no names; saved at once.
    static std::unique_ptr<VisualFreeRecallSection> fromScore(const SectionContext& context, int k,
                                                              std::int32_t versionId,
                                                              std::int32_t testId);

    std::string resultFileSuffix() const override { return "-vfr.dat"; }
    std::string timesFileSuffix() const override { return "-vfr-rt.dat"; }
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;

protected:
    int itemCount() const override;
    int runDialog() override;
};

}  // namespace torv
