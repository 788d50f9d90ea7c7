/*
 * Draws one score chart, as bars, percent lines or Z-score lines, onto a canvas. drawChart() makes
 * a Painter for a single drawing, and Painter::draw() sets the order: collect() turns scores into
 * values per column and counts legend rows, the rectangle is fitted, titles are written, the gray
 * background goes down, then frame, series and legend follow. The steps share the edges L_, T_, R_
 * and B_, which titlesAndLabels() narrows to the plot, and T2_, which frameAndGrid() sets for the
 * series. Swapping steps therefore moves or hides parts of the chart.
 */
#include "groups/ChartPainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "platform/SettingsNames.h"
#include "groups/GroupSet.h"
#include "groups/GroupTree.h"
#include "platform/Numbers.h"
#include "platform/Ports.h"
#include "printing/PageFrame.h"

namespace torv {
namespace {

struct PaletteEntry {
    Color color;
    PenStyle style;  // of series lines when "ChartLines" is 0
    Brush bar;
};

// Index 0 the patient, g + 1 the selected group g.
const PaletteEntry kPalette[kMaxChartGroups + 1] = {
    {{0, 0, 192}, PenStyle::InsideFrame, Brush::solid({0, 0, 192})},
    {{0, 255, 0}, PenStyle::Solid, Brush::hatched(Hatch::Backward, {0, 255, 0})},
    {{198, 45, 198}, PenStyle::Dot, Brush::solid({198, 45, 198})},
    {{255, 0, 0}, PenStyle::DashDot, Brush::hatched(Hatch::Forward, {255, 0, 0})},
    {{0, 255, 255}, PenStyle::DashDotDot, Brush::solid({0, 255, 255})},
    {{164, 134, 13}, PenStyle::Dash, Brush::hatched(Hatch::Cross, {164, 134, 13})},
};

const Color kSwatchGray{192, 192, 192};

// Far inside int and inside what a raster or PDF engine draws; a value
// mapped beyond it is damaged data and is not drawn.
constexpr double kCoordLimit = 1 << 22;

std::optional<int> coordinate(double truncated) {
    // The test precedes the cast because converting a NaN, an infinity or a value beyond int's
    // range is undefined in C++.
    if (!std::isfinite(truncated) || std::fabs(truncated) > kCoordLimit) return std::nullopt;
    return static_cast<int>(truncated);
}

// A Z value takes part only when it is finite and its step's 5s fits in an int.
bool admissibleZ(double z) {
    // The left side is the end of the axis that zScaleStep() would give: z = 12 yields 5 * (1 + 2)
    // = 15.
    return std::isfinite(z) && 5.0 * (1.0 + std::floor(std::fabs(z) / 5.0)) <= static_cast<double>(INT_MAX);
}

Pen defaultPen() { return Pen::thin(kBlack); }

// One line or one set of bars. An empty value means nothing is drawn in that column.
struct Series {
    int palette = 0;  // 0 the patient
    std::vector<std::optional<double>> values;  // per column, already in the chart's unit
};

// Serves one draw() call, since collect() appends to its lists and draw() alters the edges. It
// keeps references to the canvas, fonts and request, which have to outlive it.
class Painter {
public:
    Painter(Canvas& canvas, const ReportFonts& fonts, bool chartLines, const ChartRequest& r)
        : c_(canvas), fonts_(fonts), chartLines_(chartLines), r_(r), d_(r.decorate) {}

    ChartGeometry draw();

private:
    int px(int v) const { return ptX(c_, v); }
    int py(int v) const { return ptY(c_, v); }

    Pen linePen(int palette) const {
        const Color color = kPalette[palette].color;
        // With chart lines on, the series differ by colour alone; otherwise the palette's pen
        // style tells them apart too.
        if (chartLines_) return Pen{PenStyle::InsideFrame, px(1), color, PenCap::Round, PenJoin::Round, false};
        return Pen{palette == 0 ? PenStyle::InsideFrame : kPalette[palette].style, 0, color, PenCap::Round,
                   PenJoin::Round, true};
    }
    Pen markerPen(int palette) const {
        const Color color = kPalette[palette].color;
        if (palette == 0 || !chartLines_) return Pen::thin(color);
        return Pen{PenStyle::Solid, px(1), color, PenCap::Round, PenJoin::Round, false};
    }

    // y of a percent value over the plot whose top is `top`.
    std::optional<int> yPercent(double v, int top) const {
        // The height is split into 11 parts: one stays free above 100 and ten carry the scale.
        // With top 0 and B_ 110, 100 maps to 10, 70 to 10 + 30 = 40 and 0 to 110.
        const int h = B_ - top;
        const double t = std::trunc(mulDiv(10, h, 11) * (100 - v) / 100);
        const auto off = coordinate(t);
        if (!off) return std::nullopt;
        return coordinate(static_cast<double>(top) + h / 11 + *off);
    }
    std::optional<int> yZ(double z, int top) const {
        // Same division, for an axis from -5 * s_ to 5 * s_. With top 0, B_ 110 and s_ 1, z = 5
        // maps to 10, z = 2 to 10 + 30 = 40 and z = 0 to 60.
        const int h = B_ - top;
        const double t = std::trunc(mulDiv(10, h, 11) * (5.0 * s_ - z) / (10.0 * s_));
        const auto off = coordinate(t);
        if (!off) return std::nullopt;
        return coordinate(static_cast<double>(top) + h / 11 + *off);
    }
    // Gives right results only after frameAndGrid() has set T2_.
    std::optional<int> yValue(double v) const { return type_ == ChartType::ZScore ? yZ(v, T2_) : yPercent(v, T2_); }
    // Multiplies before dividing to keep rounding small: for L_ 0, R_ 500 and five columns the
    // centres are 50, 150 and so on up to 450.
    int columnCentre(int col) const { return L_ + (2 * col + 1) * (R_ - L_) / (2 * n_); }

    void collect();
    void titlesAndLabels();
    void frameAndGrid();
    void bars();
    void lineSeries(const Series& s);
    void regressionLine();
    void legend();
    void legendSample(int palette, int top, const Rect& inner, const std::string& text, bool marker);
    void legendSwatch(int top, const Rect& inner, const std::string& text);
    void legendText(int x, int top, const Rect& inner, const std::string& text);

    Canvas& c_;
    const ReportFonts& fonts_;
    bool chartLines_;
    const ChartRequest& r_;
    bool d_;
    ChartType type_ = ChartType::Percent;

    int n_ = 5;
    std::vector<int> slots_;
    std::vector<const ComparisonGroup*> groups_;  // drawn: the first five selected
    // Number of drawn groups, at most kMaxChartGroups, so palette index g + 1 stays inside
    // kPalette.
    int k_ = 0;
    Series patient_;
    std::vector<Series> groupSeries_;
    // Value of one grid step on the Z axis; at least 1, as it is used as a divisor.
    int s_ = 1;
    bool regression_ = false;
    double slope_ = 0;
    double intercept_ = 0;
    bool cutoffRow_ = false;
    // Legend rows; draw() reserves height by this count and legend() has to write the same number.
    int rows_ = 0;

    // Edges of the area in use: first the request's rectangle, later the plot. T2_ is the top of
    // the scale, one of its 11 parts above the frame.
    int L_ = 0, T_ = 0, R_ = 0, B_ = 0, T2_ = 0;
};

void Painter::collect() {
    type_ = r_.type;
    slots_ = chartSlots(r_.visual);
    n_ = static_cast<int>(slots_.size());
    if (r_.groups) {
        for (int i = 0; i < r_.groups->GroupCount() && k_ < kMaxChartGroups; ++i) {
            const ComparisonGroup* g = r_.groups->GetGroup(i);
            if (g && g->chartSelected) {
                groups_.push_back(g);
                ++k_;
            }
        }
    }
    const ComparisonGroup* ref = r_.groups ? r_.groups->GetReferenceGroup() : nullptr;
    auto value = [&](double x, int slot) -> std::optional<double> {
        if (type_ != ChartType::ZScore) return x;
        if (!ref) return std::nullopt;  // no reference, no Z
        // A score of 70 against a mean of 85 and a deviation of 10 gives -1.5. A zero deviation
        // gives an infinity or NaN, which admissibleZ() rejects.
        const double z = (x - ref->means[slot]) / ref->sds[slot];
        return admissibleZ(z) ? std::optional<double>(z) : std::nullopt;
    };
    patient_.palette = 0;
    for (int col = 0; col < n_; ++col) {
        const int slot = slots_[col];
        // -1 marks a missing score and must not enter the Z formula as a number.
        patient_.values.push_back(r_.scores[slot] != -1 ? value(r_.scores[slot], slot) : std::nullopt);
    }
    for (int g = 0; g < k_; ++g) {
        Series s;
        s.palette = g + 1;
        for (int col = 0; col < n_; ++col) {
            const int slot = slots_[col];
            const double m = groups_[g]->means[slot];
            // For a group, a mean of 0 is what marks an empty column, not -1.
            s.values.push_back(m != 0 ? value(m, slot) : std::nullopt);
        }
        groupSeries_.push_back(std::move(s));
    }

    if (type_ == ChartType::ZScore) {
        // Patient and groups share one axis, so the step follows the largest distance from 0 among
        // them all.
        double largest = 0;
        for (const auto& v : patient_.values)
            if (v) largest = std::max(largest, std::fabs(*v));
        for (const Series& s : groupSeries_)
            for (const auto& v : s.values)
                if (v) largest = std::max(largest, std::fabs(*v));
        s_ = zScaleStep(largest);

        if (r_.regression) {
            double sx = 0, sy = 0, sxy = 0, sxx = 0;
            int count = 0;
            for (int col = 0; col < n_; ++col) {
                if (!patient_.values[col]) continue;
                // x is the column number from 1, so a missing score leaves a gap and does not
                // shift the later columns.
                const double x = col + 1;
                const double y = *patient_.values[col];
                sx += x;
                sy += y;
                sxy += x * y;
                sxx += x * x;
                ++count;
            }
            // One point leaves 0 / 0: the line is then not shown.
            if (count >= 2) {
                // Least squares. Values -1, -2, -3 in columns 1 to 3 give mx 2, sxy -14 and sxx
                // 14, so the slope is (-14 + 12) / (14 - 12) = -1 and the intercept is -2 + 2 = 0.
                const double mx = sx / count;
                slope_ = (sxy - mx * sy) / (sxx - mx * sx);
                intercept_ = sy / count - slope_ * mx;
                regression_ = std::isfinite(slope_) && std::isfinite(intercept_);
            }
        }
    }
    const ScoreSlots* cutoffs = r_.groups ? &r_.groups->Cutoffs() : nullptr;
    cutoffRow_ = type_ == ChartType::Percent && cutoffs && (*cutoffs)[0] != 0;
    // The patient and each group take one row, and Z adds one for the band. Two groups with a
    // regression make 2 + 2 + 1 = 5. The note under a Z legend is outside this count.
    switch (type_) {
    case ChartType::Bar: rows_ = k_ + 1; break;
    case ChartType::Percent: rows_ = k_ + 1 + (cutoffRow_ ? 1 : 0); break;
    case ChartType::ZScore: rows_ = k_ + 2 + (regression_ ? 1 : 0); break;
    }
}

// Writes into the full area first and only then cuts the margins for title, axis and column labels
// off it, so the edges must not be changed earlier.
void Painter::titlesAndLabels() {
    const bool z = type_ == ChartType::ZScore;
    const int m = r_.visual ? 31 : 44;
    TextBox title;
    title.rect = Rect{L_, T_, R_, B_};
    title.align = HAlign::Center;
    c_.text(fonts_.title, kChartTitle, title);
    if (z) {
        TextBox caption;
        caption.rect = Rect{L_, T_ + py(18), R_, B_ + py(18)};
        caption.align = HAlign::Center;
        caption.wrap = true;
        const std::string& ref = r_.groups ? r_.groups->ReferenceCaption() : std::string();
        c_.text(fonts_.small, "Comparison with " + ref, caption);
    }
    const char* axis = z ? "Z-Score" : "Percent Correct";
    const int w = c_.textWidth(fonts_.bold, axis);
    // The text's length is measured across but used downwards, hence the change from dpiX to dpiY.
    // Starting half that length below the middle centres it.
    c_.verticalText(fonts_.vertical, axis, L_, T_ + mulDiv(w, c_.dpiY(), c_.dpiX()) / 2 + (B_ - T_) / 2 - py(6),
                    kBlack);

    const int x1 = L_ + px(r_.visual ? 5 : 14);
    for (int j = 11; j >= 1; --j) {
        TextBox label;
        // py(34) is the py(16) and py(18) cut off at the end of this method, so the labels line up
        // with the grid lines drawn later.
        const int top = T_ + py(13) + mulDiv(j, B_ - T_ - py(34), 11);
        label.rect = Rect{x1, top, x1 + px(24), top + py(12)};
        label.align = HAlign::Right;
        // Row 11 is the lowest. It reads 0 and row 1 reads 100; on a Z axis with step 2 they read
        // -10 and 10, with 0 at row 6.
        c_.text(fonts_.small, formatC("%d", z ? (6 - j) * s_ : (11 - j) * 10), label);
    }
    const auto& labels = chartColumnLabels(r_.visual);
    const int left = L_ + px(m);
    for (int col = 0; col < n_; ++col) {
        TextBox label;
        label.rect = Rect{left + mulDiv(col, R_ - L_ - px(m), n_), T_, left + mulDiv(col + 1, R_ - L_ - px(m), n_), B_};
        label.align = HAlign::Center;
        label.valign = VAlign::Bottom;
        c_.text(fonts_.bold, labels[col], label);
    }
    L_ += px(m);
    T_ += py(16);
    B_ -= py(18);
}

void Painter::frameAndGrid() {
    const int t1 = T_ + (B_ - T_) / 11;
    const Pen pen = defaultPen();
    c_.rectangle(Rect{L_, t1, R_, B_}, &pen, nullptr);
    T2_ = t1 - (B_ - t1) / 10;
    const int gridTick = d_ ? px(3) : 2;
    for (int j = 1; j <= 11; ++j) {
        const int y = T2_ + mulDiv(j, B_ - T2_, 11);
        // Runs past the left edge by gridTick, so grid line and axis tick are one stroke.
        c_.line(Point{R_, y}, Point{L_ - gridTick, y}, pen);
    }
    const int colTick = d_ ? py(3) : 2;
    // Bars fill their columns, so the ticks mark the n_ + 1 borders; points sit at the centres, so
    // the ticks mark those.
    if (type_ == ChartType::Bar) {
        for (int col = 0; col <= n_; ++col) {
            const int x = L_ + mulDiv(col, R_ - L_, n_);
            c_.line(Point{x, B_}, Point{x, B_ + colTick}, pen);
        }
    } else {
        for (int col = 0; col < n_; ++col) {
            const int x = L_ + mulDiv(2 * col + 1, R_ - L_, 2 * n_);
            c_.line(Point{x, B_}, Point{x, B_ + colTick}, pen);
        }
    }
}

void Painter::bars() {
    const int w = R_ - L_;
    // A column is shared by the patient, k_ groups and one bar's width of space. With w 500, five
    // columns and two groups a bar is 100 / 4 = 25 wide; the patient's starts at 12, the groups'
    // at 37 and 62, and 13 stay free on the right.
    const int bw = w / n_ / (k_ + 2);
    const Pen outline = defaultPen();
    auto bar = [&](const Series& s, int offset) {
        for (int col = 0; col < n_; ++col) {
            if (!s.values[col]) continue;
            const auto y = yValue(*s.values[col]);
            if (!y) continue;
            const int x = L_ + col * w / n_ + w / 10 / (k_ + 2) + offset;
            c_.rectangle(Rect{x, *y, x + bw, B_}, &outline, &kPalette[s.palette].bar);
        }
    };
    bar(patient_, 0);
    for (int g = 0; g < k_; ++g) bar(groupSeries_[g], w * (g + 1) / n_ / (k_ + 2));
}

void Painter::lineSeries(const Series& s) {
    const Pen pen = linePen(s.palette);
    const Pen outline = markerPen(s.palette);
    const Brush fill = Brush::solid(kPalette[s.palette].color);
    const int r = (s.palette == 0 ? 2 : 1) + (d_ ? 1 : 0);
    const int rx = px(r);
    const int ry = py(r);
    // A missing or undrawable column leaves this alone, so the line spans the gap to the next
    // value.
    std::optional<Point> previous;
    for (int col = 0; col < n_; ++col) {
        if (!s.values[col]) continue;
        const auto y = yValue(*s.values[col]);
        if (!y) continue;
        const Point p{columnCentre(col), *y};
        if (previous) c_.line(*previous, p, pen);
        previous = p;
        // Drawn after the segment, so the marker covers the line's end.
        c_.ellipse(Rect{p.x - rx, p.y - ry, p.x + rx, p.y + ry}, &outline, &fill);
    }
}

void Painter::regressionLine() {
    std::vector<Point> points;
    for (int col = 0; col < n_; ++col) {
        if (!patient_.values[col]) continue;
        // Only columns with a patient score get a point, so the line does not reach beyond the
        // scores it was fitted to.
        if (const auto y = yZ(slope_ * (col + 1) + intercept_, T2_)) points.push_back(Point{columnCentre(col), *y});
    }
    if (points.size() >= 2) c_.polyline(points, defaultPen());
}

void Painter::legendText(int x, int top, const Rect& inner, const std::string& text) {
    TextBox box;
    box.rect = Rect{x, top, inner.right, top + py(16)};
    c_.text(fonts_.small, text, box);
}

void Painter::legendSample(int palette, int top, const Rect& inner, const std::string& text, bool marker) {
    const int mid = top + py(12) / 2;
    // A negative palette asks for the plain pen of the regression row and must not index kPalette.
    const Pen pen = palette < 0 ? defaultPen() : linePen(palette);
    c_.line(Point{inner.left, mid}, Point{inner.left + px(18), mid}, pen);
    if (marker) {
        // The marker takes the patient's colour whatever `palette` is, so it suits the patient's
        // row only.
        const Brush fill = Brush::solid(kPalette[0].color);
        c_.ellipse(Rect{inner.left + px(6), top + py(3), inner.left + px(18) - px(6), top + py(12) - py(3)}, &pen,
                   &fill);
    }
    legendText(inner.left + px(18) + px(12), top, inner, text);
}

void Painter::legendSwatch(int top, const Rect& inner, const std::string& text) {
    const Pen outline = defaultPen();
    const Brush fill = Brush::solid(kSwatchGray);
    const int x = inner.left + px(3);
    c_.rectangle(Rect{x, top, x + px(12), top + py(12)}, &outline, &fill);
    legendText(x + px(12) + px(15), top, inner, text);
}

void Painter::legend() {
    const Pen outline = defaultPen();
    // py(24) steps over the py(18) of column labels under the plot. The height is 16 for each row
    // plus 4.
    const Rect box{L_ + px(12), B_ + py(24), R_ - px(12), B_ + py(24) + py(16) * rows_ + py(4)};
    c_.rectangle(box, &outline, nullptr);
    const Rect inner{box.left + px(5), box.top + py(2), box.right - px(5), box.bottom - py(2)};
    auto rowTop = [&](int row) { return box.top + py(16 * row + 2); };
    const std::string patientText = "Patient: " + r_.texts.fullName + ". " + r_.texts.versionName +
                                    " test administered on " + r_.texts.testDate + ".";
    if (type_ == ChartType::Bar) {
        for (int row = 0; row <= k_; ++row) {
            const int top = rowTop(row);
            // Group swatches grow with the column count: 12 with a gap of 6 for five columns, like
            // the patient's, and 16 with a gap of 8 for seven.
            const int size = row == 0 ? 12 : 2 * n_ + 2;
            const int gap = row == 0 ? 6 : n_ + 1;
            c_.rectangle(Rect{inner.left, top, inner.left + px(size), top + py(size)}, &outline,
                         &kPalette[row].bar);
            legendText(inner.left + px(size) + px(gap), top, inner, row == 0 ? patientText : groups_[row - 1]->name);
        }
        return;
    }
    legendSample(0, rowTop(0), inner, patientText, true);
    for (int g = 0; g < k_; ++g) legendSample(g + 1, rowTop(g + 1), inner, groups_[g]->name, false);
    if (type_ == ChartType::Percent) {
        if (cutoffRow_) legendSwatch(rowTop(k_ + 1), inner, kAbnormalAreaText);
        return;
    }
    // Starts at the row of the last line sample; each further row steps on by py(16), so an absent
    // regression leaves no gap.
    int top = rowTop(k_);
    if (regression_) {
        top += py(16);
        legendSample(-1, top, inner, formatC("Regression of patient's scores: %.3fx%+.3f", slope_, intercept_), false);
    }
    top += py(16);
    legendSwatch(top, inner, kBandText);
    // The last row starts 14 above the end of the rows plus the box's 4, so a step of 20 puts the
    // note 2 under the box.
    top += py(20);
    TextBox note;
    note.rect = Rect{inner.left, top, inner.right, top + py(24)};
    note.wrap = true;
    c_.text(fonts_.small, kZNoteText, note);
}

ChartGeometry Painter::draw() {
    collect();
    L_ = r_.rect.left;
    T_ = r_.rect.top;
    R_ = r_.rect.right;
    B_ = r_.rect.bottom;
    const bool z = type_ == ChartType::ZScore;
    // Room for the legend. Column labels end at B_ and the legend box 16 * rows_ + 10 below it, so
    // 14 is enough; the Z note ends at 16 * rows_ + 36 and needs more.
    if (d_) B_ -= py(16 * rows_ + (z ? 56 : 14));
    // Cuts the area to a width of 3 for a height of 2, keeping the left and top edges. 600 by 500
    // becomes 600 by 400, and so does 900 by 400.
    if (2 * (R_ - L_) < 3 * (B_ - T_)) {
        B_ = T_ + 2 * (R_ - L_) / 3;
    } else if (3 * (B_ - T_) < 2 * (R_ - L_)) {
        R_ = L_ + 3 * (B_ - T_) / 2;
    }
    ChartGeometry geometry;
    // Taken before titlesAndLabels() narrows the edges, so it covers titles and column labels as
    // well as plot and legend.
    geometry.neededHeight = py(16 * rows_ + (z ? 40 : 14)) + (B_ - T_);
    if (d_) titlesAndLabels();

    const int w = R_ - L_;
    if (type_ == ChartType::Percent) {
        const ScoreSlots* cutoffs = r_.groups ? &r_.groups->Cutoffs() : nullptr;
        // The area starts and ends on the base line under the first and last column centres and
        // follows the cutoffs between them.
        std::vector<Point> area{Point{L_ + w / (2 * n_), B_}};
        for (int col = 0; col < n_ && cutoffs; ++col) {
            const double cut = (*cutoffs)[slots_[col]];
            // A cutoff of 0 adds no point, so the outline runs straight on to the next one.
            if (cut == 0) continue;
            // Measured from T_ because T2_ is not set until frameAndGrid(), which comes later so
            // that the grid lies over the gray.
            if (const auto y = yPercent(cut, T_)) area.push_back(Point{L_ + mulDiv(2 * col + 1, w, 2 * n_), *y});
        }
        area.push_back(Point{L_ + mulDiv(2 * n_ - 1, w, 2 * n_), B_});
        const Brush gray = Brush::lightGray();
        const Pen pen = defaultPen();
        c_.path(area, &gray, &pen);
    } else if (z) {
        const int h = B_ - T_;
        // Zero lies at 6/11 of the height and one Z unit is h / (11 * s_), so the band runs from
        // -2 to 2. With h 110 and s_ 1 it reaches from 60 - 20 to 60 + 20.
        const int y0 = T_ + mulDiv(h, 6, 11);
        const long long divisor = 11LL * s_;
        // The product is formed in 64 bits because mulDiv takes an int; a divisor beyond that
        // leaves a band of no height.
        const int d = divisor > INT_MAX ? 0 : mulDiv(2, h, static_cast<int>(divisor));
        const Brush gray = Brush::lightGray();
        // Covers only the last two columns, which are PA and FR in both column orders.
        c_.rectangle(Rect{L_ + w * (n_ - 2) / n_, y0 - d, R_, y0 + d}, nullptr, &gray);
    }
    frameAndGrid();
    if (type_ == ChartType::Bar) {
        bars();
    } else {
        // Gaps in dashed and dotted pens then let the grid and the band show through.
        c_.setBackgroundMode(BackgroundMode::Transparent);
        for (const Series& s : groupSeries_) lineSeries(s);
        if (regression_) regressionLine();
        // The patient comes last, so its line and markers lie over the groups and the regression.
        lineSeries(patient_);
    }
    if (d_) legend();

    geometry.plot = Rect{L_, T_, R_, B_};
    // In both cases the value between two neighbouring grid lines.
    geometry.scaleStep = z ? s_ : 10;
    geometry.regressionShown = regression_;
    geometry.slope = slope_;
    geometry.intercept = intercept_;
    return geometry;
}

}  // namespace

// Sets the column order. chartColumnLabels() has to match it in count and order, as both are
// indexed by the same column.
const std::vector<int>& chartSlots(bool visual) {
    static const std::vector<int> verbal{kSlotIR, kSlotDR, kSlotCNS, kSlotPA, kSlotFR};
    static const std::vector<int> nonVerbal{kSlotIR, kSlotDR, kSlotCNS, kSlotDRA, kSlotDRV, kSlotPA, kSlotFR};
    return visual ? nonVerbal : verbal;
}

const std::vector<std::string>& chartColumnLabels(bool visual) {
    static const std::vector<std::string> verbal{"IR", "DR", "CNS", "PA", "FR"};
    static const std::vector<std::string> nonVerbal{"IR", "DR", "CNS", "DRA", "DRV", "PA", "FR"};
    return visual ? nonVerbal : verbal;
}

// The axis ends at 5 times the step: 0 and 4.9 give 1, 5 gives 2 and 12 gives 3. The argument must
// be finite and small enough for an int, which admissibleZ() sees to for collect().
int zScaleStep(double largestAbsZ) { return 1 + static_cast<int>(std::floor(largestAbsZ / 5)); }

ChartGeometry drawChart(Canvas& canvas, const ReportFonts& fonts, Settings& settings, const ChartRequest& request) {
    // Read at each drawing, so a changed setting shows in the next one.
    const bool chartLines = settings.readInt(kChartLinesSetting, kChartLinesDefault) != 0;
    return Painter(canvas, fonts, chartLines, request).draw();
}

}  // namespace torv
