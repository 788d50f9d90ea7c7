// The three charts of one test against the groups selected for charts: bars
// and a line of percent correct, and a line of Z-scores against the group
// file's reference group. All geometry follows from the canvas's resolution
// and the rectangle, so the preview pane, the exported image and the printed
// page share one drawing.
#pragma once

#include <string>
#include <vector>

#include "administration/ScoreSlots.h"
#include "printing/Canvas.h"
#include "printing/ReportFonts.h"

namespace torv {

class GroupSet;
class Settings;

enum class ChartType { Bar = 0, Percent = 1, ZScore = 2 };

// The patient row of the legend: "Patient: %s. %s test administered on %s."
struct ChartTexts {
    std::string fullName;     // last name, ", ", first name
    std::string versionName;  // "Error!" for an unknown version
    std::string testDate;     // "%b %#d, %Y"
};

struct ChartRequest {
    ScoreSlots scores;    // the patient's; -1 for no score
    bool visual = false;  // the non-verbal edition: seven columns
    ChartTexts texts;
    ChartType type = ChartType::Percent;
    const GroupSet* groups = nullptr;  // its chart selection is drawn; null: no groups
    bool regression = false;           // on the Z chart only
    Rect rect;
    bool decorate = false;  // titles, labels and legend
};

struct ChartGeometry {
    int neededHeight = 0;  // what an exported image needs from the rectangle's top
    Rect plot;             // the plot area: frame sides and bottom, the top before the frame's
    int scaleStep = 10;    // value step between grid lines: 10 percent, or the Z step s
    bool regressionShown = false;
    double slope = 0;  // the regression of the patient's Z-scores, when shown
    double intercept = 0;
};

// Columns of the edition's walk: their score slots and labels.
const std::vector<int>& chartSlots(bool visual);
const std::vector<std::string>& chartColumnLabels(bool visual);

// The Z step s = 1 + floor(K/5) of the largest |Z| K.
int zScaleStep(double largestAbsZ);

// Draws the chart; "ChartLines" is read through `settings` at each call.
ChartGeometry drawChart(Canvas& canvas, const ReportFonts& fonts, Settings& settings, const ChartRequest& request);

inline constexpr char kChartTitle[] = "Corvel's Ormivane";
inline constexpr char kAbnormalAreaText[] = "Abnormal Performance Area";
inline constexpr char kBandText[] = "Mean \xB1 2 Standard Deviations";
inline constexpr char kZNoteText[] =
    "Note: Pay attention to the Z-Score scale. IR, DR, and CNS are NOT normally distributed. The free recall "
    "scores ARE normally distributed.";

}  // namespace torv
