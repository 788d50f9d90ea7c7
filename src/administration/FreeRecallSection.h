// Free recall, the fourth section of a verbal administration: the tally of
// the pair members the patient named and of the words named that are not on
// the lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "administration/FreeRecallModel.h"
#include "administration/TestSection.h"

namespace torv {

class FreeRecallSection : public TestSection {
public:
    static constexpr int kRecordSize = 2568;
    static constexpr int kTimesRecordSize = 84;
    static constexpr int kRecordSlots = 80;
    static constexpr std::size_t kSlotSize = 32;

    FreeRecallSection(const SectionContext& context, std::int32_t testId, std::int32_t versionId);

    // A section holding an entered count: the first k slots named once, with
    // no words; saved at once. loaded() tells whether the record was written.
    static std::unique_ptr<FreeRecallSection> fromScore(const SectionContext& context, int k,
                                                        std::int32_t versionId,
                                                        std::int32_t testId);

    double score() override;
    std::string resultFileSuffix() const override { return "-fr.dat"; }
    std::string timesFileSuffix() const override { return "-fr-rt.dat"; }
    void writeResults(std::vector<unsigned char>& out) const override;
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;
    int resultRecordSize() const override { return kRecordSize; }
    int timesRecordSize() const override { return kTimesRecordSize; }
    void readResults(const unsigned char* data, std::size_t size) override;

    // Any slot with a word: an entered count leaves them all empty.
    virtual bool hasAnyWord();

    const std::vector<RecallSlot>& tallySlots() const { return slots_; }

protected:
    // The word list here, the picture list in the picture class. Not to be
    // called from a constructor.
    virtual int itemCount() const;
    virtual int runDialog();

    std::vector<RecallSlot> slots_;  // 4n
};

}  // namespace torv
