// The per-question report: every answer of one computer-given test on one
// page, a grid of marks with one row per trial and one column per subtest,
// the free-recall intrusions and (non-verbal) the mean response times.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "administration/FreeRecallModel.h"
#include "printing/PageFrame.h"
#include "printing/PrintJob.h"

namespace torv {

struct SectionContext;
struct TestRecord;

// Recognition answers of one column: codes (0 right, anything else wrong)
// and, in the non-verbal edition, the milliseconds of each answer.
struct TrialColumn {
    bool present = false;
    std::vector<unsigned char> codes;
    std::vector<std::int32_t> times;  // empty in the verbal edition
};

struct PerQuestionData {
    bool visual = false;
    int sections = 0;
    int items = 0;                 // M, the usable items of the version's own list
    TrialColumn ir, dr, dra, drv;  // dra 2M trials from 2N, drv M trials from 4N
    bool paPresent = false;
    std::vector<std::string> paResponses;  // M
    std::vector<bool> paRight;
    bool frPresent = false;
    std::vector<RecallSlot> frSlots;  // 4N: first words, second words, intrusions
};

// Read through the sections of the test's edition. A section the test did not
// complete, or whose record is missing, leaves its column empty.
PerQuestionData readPerQuestionData(const TestRecord& test, const SectionContext& context);

struct PerQuestionInput {
    HeaderTexts header;
    PerQuestionData data;
};

// " (1.3s)" for 1234 ms: ms x 0.001 + 0.05 with one decimal.
std::string timeSuffix(std::int32_t ms);

// The response-time lines of the non-verbal edition ("IR Correct Responses: ...").
std::vector<std::string> responseTimeLines(const PerQuestionData& data);

void drawPerQuestionPage(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info,
                         const PerQuestionInput& input);

inline constexpr char kIntrusionsTitle[] = "Intrusions on free recall:";
inline constexpr char kNoIntrusions[] = "There were no intrusions on free recall.";

// The print job: one page titled with the patient's full name.
class PerQuestionPrintJob final : public PrintJob {
public:
    using Source = std::function<std::optional<PerQuestionInput>()>;
    explicit PerQuestionPrintJob(Source source) : source_(std::move(source)) {}
    void OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) override;
    void OnPrint(Canvas& canvas, PrintInfo& info) override;

private:
    Source source_;
};

}  // namespace torv
