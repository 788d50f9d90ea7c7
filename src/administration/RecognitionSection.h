// The verbal recognition sections: immediate recognition (two study
// presentations, then one trial per word of every pair) and delayed
// recognition (trials only, other foils), with consistency between the two.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "administration/TestSection.h"

namespace torv {

// The delayed recognition answers over `positions` trial positions that give
// exactly `drCorrect` right answers and `agreements` agreements with an IR of
// `irCorrect` right answers (IR right in front, wrong at the back); none when
// no pattern fits them.
std::optional<std::vector<unsigned char>> delayedRecognitionPattern(int positions, int drCorrect,
                                                                    int agreements, int irCorrect);

class ImmediateRecognitionSection : public TestSection {
public:
    ImmediateRecognitionSection(const SectionContext& context, std::int32_t testId,
                                std::int32_t versionId);
    // A section holding entered scores: positions 0 .. correct-1 right, the
    // rest wrong; saved at once. loaded() tells whether the record was written.
    static std::unique_ptr<ImmediateRecognitionSection> fromScore(const SectionContext& context,
                                                                  int correct,
                                                                  std::int32_t versionId,
                                                                  std::int32_t testId);

    double score() override;
    std::string resultFileSuffix() const override { return "-ir.dat"; }
    std::string timesFileSuffix() const override { return "-ir-rt.dat"; }
    void writeResults(std::vector<unsigned char>& out) const override;
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;
    int resultRecordSize() const override { return kRecordSize; }
    int timesRecordSize() const override { return 84; }
    void readResults(const unsigned char* data, std::size_t size) override;

    // Whether the stored answers change often enough to have come from the
    // trial screen rather than from entered counts; false without a record.
    virtual bool lookedComputerized();

    // 0 correct, 1 wrong, 2 not answered; one byte per trial position.
    const std::vector<unsigned char>& responses() const { return responses_; }
    void setResponses(std::vector<unsigned char> responses) { responses_ = std::move(responses); }
    int itemCount() const { return itemCount_; }
    int cursor() const { return cursor_; }

    static constexpr int kMaxPositions = 20;  // what the record holds
    static constexpr int kRecordSize = 8 + kMaxPositions;

protected:
    bool endsWithLock() const override { return true; }
    // Index into the item's words of the foil for an even / odd position.
    virtual int foilWord(bool secondWord) const { return secondWord ? 3 : 2; }
    virtual int changeThreshold() const { return 1; }
    virtual const char* title() const { return "Immediate Recognition"; }

    int studyScreen();
    int trialScreen();
    bool ensureLoaded();
    // Percent of positions that are 0, over 2 * itemCount.
    double percentOf(int count) const;

    std::vector<unsigned char> responses_;
    std::int32_t cursor_ = 0;
    int itemCount_ = 0;

private:
    void enterCorrect(int correct);
};

class DelayedRecognitionSection : public ImmediateRecognitionSection {
public:
    DelayedRecognitionSection(const SectionContext& context, std::int32_t testId,
                              std::int32_t versionId);
    // A section holding entered scores (DR correct, CNS agreements, IR
    // correct), saved at once; loaded() tells whether the record was written.
    // None, and nothing written, when no pattern fits them: the caller tells
    // the examiner ("Error! Invalid CNS score.") if there is one to tell.
    static std::unique_ptr<DelayedRecognitionSection> fromScore(const SectionContext& context,
                                                                int drCorrect, int agreements,
                                                                int irCorrect,
                                                                std::int32_t versionId,
                                                                std::int32_t testId);

    std::string resultFileSuffix() const override { return "-dr.dat"; }
    std::string timesFileSuffix() const override { return "-dr-rt.dat"; }
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;
    virtual void consistencyLine(std::vector<std::string>& lines);

    // Agreements with the IR answers of the same test as a percent; -1 when
    // either record is missing.
    double consistency();
    // The same against IR answers already read; -1 when this record is missing.
    double consistencyWith(const std::vector<unsigned char>& irResponses);
    double consistencyWith(const unsigned char* irResponses, std::size_t count);

protected:
    int foilWord(bool secondWord) const override { return secondWord ? 5 : 4; }
    int changeThreshold() const override { return 3; }
    const char* title() const override { return "Delayed Recognition"; }

private:
    bool enterCounts(int drCorrect, int agreements, int irCorrect);
};

}  // namespace torv
