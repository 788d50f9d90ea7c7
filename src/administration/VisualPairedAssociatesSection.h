// Visual paired associates, the third section of a non-verbal
// administration: the examiner sees one picture of each learned pair and
// records whether the patient named the other.
#pragma once

#include <memory>

#include "administration/PairedAssociatesSection.h"

namespace torv {

class VisualPairedAssociatesSection : public PairedAssociatesSection {
public:
    VisualPairedAssociatesSection(const SectionContext& context, std::int32_t testId,
                                  std::int32_t versionId);

    // The first k items answered with their expected names, the rest empty;
    // saved at once. loaded() tells whether the record could be written.
    static std::unique_ptr<VisualPairedAssociatesSection> fromScore(const SectionContext& context,
                                                                    int k, std::int32_t versionId,
                                                                    std::int32_t testId);

    std::string resultFileSuffix() const override { return "-vpa.dat"; }
    std::string timesFileSuffix() const override { return "-vpa-rt.dat"; }
    int run() override;

protected:
    int itemCount() const override;
    std::string expectedAnswer(int item) const override;
    std::string title() const override;
    int runDialog() override;
};

}  // namespace torv
