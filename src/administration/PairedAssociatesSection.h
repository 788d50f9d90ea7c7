// Paired associates, the third section of a verbal administration: the
// examiner records, item by item, the answer the patient gave to the first
// word of each learned pair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "administration/TestSection.h"

namespace torv {

class PairedAssociatesSection : public TestSection {
public:
    static constexpr int kRecordSize = 1008;
    static constexpr int kTimesRecordSize = 84;
    static constexpr int kMaxItems = 20;
    static constexpr std::size_t kResponseSize = 50;

    PairedAssociatesSection(const SectionContext& context, std::int32_t testId,
                            std::int32_t versionId);

    // A section holding an entered score: the first k items answered with
    // their expected words, the rest empty; saved at once. loaded() tells
    // whether the record could be written.
    static std::unique_ptr<PairedAssociatesSection> fromScore(const SectionContext& context, int k,
                                                              std::int32_t versionId,
                                                              std::int32_t testId);

    double score() override;
    std::string resultFileSuffix() const override { return "-pa.dat"; }
    std::string timesFileSuffix() const override { return "-pa-rt.dat"; }
    void writeResults(std::vector<unsigned char>& out) const override;
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;
    int resultRecordSize() const override { return kRecordSize; }
    int timesRecordSize() const override { return kTimesRecordSize; }
    void readResults(const unsigned char* data, std::size_t size) override;

    // From the first wrong answer on, is any item left without an answer?
    // (A computerized dialog cannot end like that; an entered score does.)
    virtual bool hasUnanswered();

    const std::vector<std::string>& responses() const { return responses_; }
    // The item's response is its expected answer, compared as the score compares them.
    bool answeredRight(int item) const;

protected:
    // The content the section asks: the word list here, the picture list in
    // the picture class. Not to be called from a constructor.
    virtual int itemCount() const;
    virtual std::string expectedAnswer(int item) const;
    virtual std::string title() const;
    virtual int runDialog();

    std::vector<std::string> responses_;
};

}  // namespace torv
