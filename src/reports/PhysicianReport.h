// The physician report: the dialog's state kept for the run, its field rule,
// and the one page with two effort-versus-memory charts (or one boxed
// statement for a version without cut-offs), drawn on any Canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "administration/ScoreSlots.h"
#include "printing/PageFrame.h"
#include "printing/PrintJob.h"

namespace torv {

class GroupSet;
class Ui;

inline constexpr char kCautionNote[] =
    "Scores of people with dementia must be interpreted with caution. Use REPORTING, COMPARATIVE REPORT to obtain "
    "a numerical report, and read the detailed warning at the end of that report on the meaning of low scores on "
    "IR, DR and CNS in people with dementia.";
inline constexpr char kBelowCutoffsStatement[] =
    "One or more scores are below cut-offs. This could be a result of either poor effort or poor memory. Effort "
    "testing needed with standard version of TORV.  Further investigation of memory might be considered.";
inline constexpr char kWithinNormalStatement[] =
    "All scores within normal range. Effort testing with standard version of TORV recommended.";

// A cut-off field: optional blanks around an optional sign and digits, 0..max.
std::optional<int> readCutoffField(std::string_view text, int max);
// "Please enter an integer value between 0 and 10." (or 20).
std::string cutoffFieldMessage(int max);

// What the dialog enables for a test: the cut-off fields with cut-offs; Print
// and Preview for a valid test with a PA score, or any valid test of a
// version without cut-offs.
struct PhysicianEnabling {
    bool cutoffFields = false;
    bool print = false;
};
PhysicianEnabling physicianEnabling(bool valid, const ScoreSlots& scores, const GroupSet* set);

// The dialog's values, kept for the run; after a preview it is the dialog
// the view returns to.
class PhysicianReportModel final : public BuilderDialog {
public:
    Command ReopenCommand() const override { return Command::PhysicianReport; }

    int testIndex = -1;  // into the current patient's tests; -1 before the list is filled
    int cPA = 8;
    int cFR = 10;

    enum class Field { None, PA, FR };
    // Reads the two fields when they are enabled; the first one refused is
    // told through `ui` (caption "TORV", warning icon) and returned, and then
    // nothing is kept. A disabled field is not read.
    Field accept(std::string_view paText, std::string_view frText, bool fieldsEnabled, Ui& ui);
};

// Everything the page shows.
struct PhysicianPage {
    HeaderTexts header;
    ScoreSlots scores;
    bool hasCutoffs = false;
    ScoreSlots cutoffs;
    int n = 10;  // items of the version
    int cPA = 8;
    int cFR = 10;
};
PhysicianPage physicianPage(const HeaderTexts& header, const ScoreSlots& scores, const GroupSet* set, int n, int cPA,
                            int cFR);

void drawPhysicianPage(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info, const PhysicianPage& page);

// The print job: one page, titled with the patient's full name; the page is
// asked from `source` each time, so it follows the dialog's latest values.
class PhysicianPrintJob final : public PrintJob {
public:
    using Source = std::function<std::optional<PhysicianPage>()>;
    explicit PhysicianPrintJob(Source source) : source_(std::move(source)) {}
    void OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) override;
    void OnPrint(Canvas& canvas, PrintInfo& info) override;

private:
    Source source_;
};

}  // namespace torv
