// The comparative report: one test against the comparison groups the user
// picked, over as many pages as the groups, the effort paragraph and the two
// pages of warnings need, drawn on any Canvas.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "administration/ScoreSlots.h"
#include "groups/GroupSet.h"
#include "printing/PageFrame.h"
#include "printing/PrintJob.h"
#include "records/SubtestScores.h"

namespace torv {

// Nine units fill a page: a group is one, the effort paragraph one, the two
// warning pages eighteen.
struct ComparativePlan {
    int k = 0;  // groups in the report selection
    bool effortShown = false;
    bool failedEffort = false;  // the warning and dementia-note pages close the report
    int units = 0;
    int pages = 1;
};
ComparativePlan comparativePlan(int k, bool effortShown, bool effortPassed);

enum class ComparativePageKind { Groups, Paragraph, Warning, DementiaNote };

struct ComparativePageLayout {
    ComparativePageKind kind = ComparativePageKind::Groups;
    int first = 0;  // among the selected groups
    int rows = 0;
    bool paragraph = false;  // the effort paragraph follows the table (or stands alone)
};
ComparativePageLayout comparativePageLayout(const ComparativePlan& plan, int page);

// The slots of the edition's columns: IR, DR, CNS, (DRA, DRV,) PA, FR.
std::vector<int> comparativeSlots(bool visual);
const char* columnLabel(int slot);
// From the printable area's left edge: (c + 3) x MulDiv(dpiX, 5, n).
int comparativeColumnX(const PrintInfo& info, int column, int columns);

// Everything the pages show.
struct ComparativeInput {
    HeaderTexts header;
    ScoreSlots scores;
    bool visual = false;
    SubtestScores qwl;
    bool hasQwl = false;
    int effortAnswer = 0;  // 1 Yes, other non-zero No, 0 not answered
    bool hasCutoffs = false;
    ScoreSlots cutoffs;
    bool effortPassed = false;
    std::vector<ComparisonGroup> groups;  // the report selection, in group order

    bool effortShown() const { return effortAnswer != 0 && hasCutoffs; }
    int effortSubtests() const { return visual ? 5 : 3; }
    ComparativePlan plan() const;
};

// The input of a test: its selected groups and cut-offs come from `set` (no
// groups and no cut-offs without one).
ComparativeInput comparativeInput(const HeaderTexts& header, const ScoreSlots& scores, bool visual,
                                  const SubtestScores& qwl, bool hasQwl, int effortAnswer,
                                  const GroupSet* set);

inline constexpr char kQwlWarning[] =
    "*Warning: QWL is more difficult than TORV but this person scored higher on at least one QWL "
    "subtest than on "
    "TORV.";
extern const char* const kEffortWarningParagraphs[4];
extern const char* const kDementiaNote;

void drawComparativePage(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info,
                         const ComparativeInput& input);

// The print job: the page range is the plan's page count; the input is asked
// from `source` each time, so it follows the builder's latest choice.
class ComparativePrintJob final : public PrintJob {
public:
    using Source = std::function<std::optional<ComparativeInput>()>;
    explicit ComparativePrintJob(Source source) : source_(std::move(source)) {}
    void OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) override;
    void OnPrint(Canvas& canvas, PrintInfo& info) override;
    // Whether the last page count found a failed effort subtest.
    bool failedEffort() const { return failedEffort_; }

private:
    Source source_;
    bool failedEffort_ = false;
};

}  // namespace torv
