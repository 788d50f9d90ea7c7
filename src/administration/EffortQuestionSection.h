// The closing question of every administration, verbal and non-verbal alike:
// did the patient try their best?
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "administration/TestSection.h"

namespace torv {

class EffortQuestionSection : public TestSection {
public:
    static constexpr int kRecordSize = 9;
    static constexpr int kTimesRecordSize = 84;

    EffortQuestionSection(const SectionContext& context, std::int32_t testId,
                          std::int32_t versionId);

    // An imported answer: "Yes" 1, "No" 2 in any letter case, anything else
    // 0; saved at once. loaded() tells whether the record was written.
    static std::unique_ptr<EffortQuestionSection> fromAnswerText(const SectionContext& context,
                                                                 const std::string& text,
                                                                 std::int32_t versionId,
                                                                 std::int32_t testId);

    // The answer (0 none, 1 Yes, 2 No); 0 also when nothing is stored.
    double score() override;
    std::string resultFileSuffix() const override { return "-qu.dat"; }
    std::string timesFileSuffix() const override { return "-qu-rt.dat"; }
    void writeResults(std::vector<unsigned char>& out) const override;
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>&) override {}
    int resultRecordSize() const override { return kRecordSize; }
    int timesRecordSize() const override { return kTimesRecordSize; }
    void readResults(const unsigned char* data, std::size_t size) override;

    int answer() const { return answer_; }

private:
    int ask();

    std::uint8_t answer_ = 0;
};

}  // namespace torv
