// The picture recognition sections: visual immediate recognition (the
// picture presentation twice, then two trials per item) and visual delayed
// recognition (five trials per item in a fixed order: two recognition, two
// archetype and one variation trial), each choice with its response time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "administration/TestSection.h"
#include "administration/TrialModel.h"

namespace torv {

struct PictureItem;

// The legal notice under the dummy name on the first title screen.
inline constexpr char kPictureNotice[] =
    "These pictures are confidential test material. Please do not copy, photograph or describe "
    "them.";

class VisualImmediateRecognitionSection : public TestSection {
public:
    static constexpr int kMaxItems = 10;  // what a picture list holds
    static constexpr int kResponses = 20;
    static constexpr int kRecordSize = 8 + kResponses;
    static constexpr int kTimesRecordSize = 4 + 4 * kResponses;

    VisualImmediateRecognitionSection(const SectionContext& context, std::int32_t testId,
                                      std::int32_t versionId);
    // A section holding entered scores: positions 0 .. correct-1 right, the
    // rest wrong, each time the entered mean of its code in seconds; saved at
    // once. loaded() tells whether the record was written.
    static std::unique_ptr<VisualImmediateRecognitionSection> fromScore(
        const SectionContext& context, int correct, double correctMeanS, double wrongMeanS,
        std::int32_t versionId, std::int32_t testId);

    double score() override;
    std::string resultFileSuffix() const override { return "-vir.dat"; }
    std::string timesFileSuffix() const override { return "-vir-rt.dat"; }
    void writeResults(std::vector<unsigned char>& out) const override;
    void writeTimes(std::vector<unsigned char>& out) const override;
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;
    int resultRecordSize() const override { return 8 + maxResponses(); }
    int timesRecordSize() const override { return 4 + 4 * maxResponses(); }
    void readResults(const unsigned char* data, std::size_t size) override;
    void readTimes(const unsigned char* data, std::size_t size) override;

    // More changes between neighbouring answers over [0, 2N) than entered
    // counts give; false without a record.
    virtual bool lookedComputerized();
    // Mean time in seconds of the choices in [first, last) answered `code`
    // (0 right, 1 wrong), + 0.05; 0 when none qualifies or either record
    // is missing.
    double meanTime(int first, int last, int code);

    int itemCount() const { return itemCount_; }
    int recognitionEnd() const { return 2 * itemCount_; }  // 2N
    // Codes by storage index: 0 correct, 1 wrong, 2 not answered; anything
    // else (a damaged record) is neither right nor wrong.
    const std::vector<unsigned char>& responses() const { return responses_; }
    const std::vector<std::int32_t>& times() const { return times_; }  // milliseconds
    int cursor() const { return cursor_; }

protected:
    bool endsWithLock() const override { return true; }
    virtual int maxResponses() const { return kResponses; }
    virtual int changeThreshold() const { return 1; }
    virtual const char* title() const { return "Visual Immediate Recognition"; }
    // The trials in presentation order (each screen shuffles anew).
    virtual std::vector<Trial> trials() const;

    int trialScreen();
    int presentation();
    bool ensureLoaded();
    int zerosIn(int first, int last) const;
    double percent(int count, int of, double scale) const;
    // Sets the time of every position in [first, last) from the mean of its code.
    void setTimes(int first, int last, double correctMeanS, double wrongMeanS);

    std::vector<unsigned char> responses_;
    std::vector<std::int32_t> times_;
    std::int32_t cursor_ = 0;
    int itemCount_ = 0;
    bool timesLoaded_ = false;
};

// Means entered for the delayed section, in seconds: recognition,
// archetypes and variations, each for right and for wrong choices.
struct DelayedMeans {
    std::array<double, 6> s{};
};

class VisualDelayedRecognitionSection : public VisualImmediateRecognitionSection {
public:
    static constexpr int kResponses = 50;
    static constexpr int kRecordSize = 8 + kResponses;
    static constexpr int kTimesRecordSize = 4 + 4 * kResponses;

    VisualDelayedRecognitionSection(const SectionContext& context, std::int32_t testId,
                                    std::int32_t versionId);
    // A section holding entered scores: [0, 2N) the verbal delayed pattern
    // of drCorrect, agreements and irCorrect, then `archetypes` and
    // `variations` right answers in front of their regions; saved at once,
    // loaded() telling whether the record was written. None, and nothing
    // written, when no pattern fits: the caller tells the examiner.
    static std::unique_ptr<VisualDelayedRecognitionSection> fromScore(
        const SectionContext& context, int drCorrect, int agreements, int irCorrect, int archetypes,
        int variations, const DelayedMeans& means, std::int32_t versionId, std::int32_t testId);

    std::string resultFileSuffix() const override { return "-vdr.dat"; }
    std::string timesFileSuffix() const override { return "-vdr-rt.dat"; }
    int run() override;
    int runFast() override;
    void addTreeLines(std::vector<std::string>& lines) override;

    // Percentages; -1 without a record (consistency also without the VIR one).
    double consistency();
    double archetypes();
    double variations();

    int archetypesEnd() const { return 4 * itemCount_; }  // 4N

    // Storage index of trial b of the fixed order, and its names and side.
    static Trial trialOf(const PictureItem& item, int b, int items);

protected:
    int maxResponses() const override { return kResponses; }
    int changeThreshold() const override { return 3; }
    const char* title() const override { return "Visual Delayed Recognition"; }
    std::vector<Trial> trials() const override;
};

}  // namespace torv
