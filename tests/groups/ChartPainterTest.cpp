// The chart painter on a recording canvas with fixed text measures: the
// geometry by coordinates counted by hand, the legend texts, and damaged
// inputs that must never reach the canvas as wild coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "groups/ChartPainter.h"
#include "groups/ChartFixtures.h"
#include "printing/RecordingCanvas.h"
#include "support/FixedMetrics.h"

namespace torv {
namespace {

using testing::ChartSettings;
using testing::FixedMetrics;
using testing::GroupSpec;
using K = Primitive::Kind;

const Color kBlue{0, 0, 192};
const Color kLime{0, 255, 0};
const Color kPurple{198, 45, 198};
const Color kRed{255, 0, 0};

ScoreSlots verbalScores(double ir, double dr, double cns, double pa, double fr) {
    ScoreSlots s;
    s[kSlotIR] = ir;
    s[kSlotDR] = dr;
    s[kSlotCNS] = cns;
    s[kSlotPA] = pa;
    s[kSlotFR] = fr;
    return s;
}

GroupSpec group(const std::string& name, double all, double pa = -2) {
    GroupSpec g;
    g.name = name;
    g.means = {all, all, all, 0, 0, pa == -2 ? all : pa, all};
    return g;
}

struct Drawn {
    RecordingCanvas canvas;
    ChartGeometry geometry;
};

class ChartPainterTest : public ::testing::Test {
protected:
    ChartSettings settings;
    FixedMetrics metrics{7, 12};

    std::unique_ptr<Drawn> draw(int dpi, ChartRequest r) {
        DeviceInfo device;
        device.dpiX = device.dpiY = dpi;
        auto d = std::unique_ptr<Drawn>(new Drawn{RecordingCanvas(device, r.rect, metrics), {}});
        const ReportFonts fonts = ReportFonts::forSurface(dpi, dpi);
        d->geometry = drawChart(d->canvas, fonts, settings, r);
        return d;
    }
};

std::vector<const Primitive*> ofKind(const RecordingCanvas& c, K kind) {
    std::vector<const Primitive*> out;
    for (const Primitive* p : c.all())
        if (p->kind == kind) out.push_back(p);
    return out;
}

std::vector<Rect> barsOf(const RecordingCanvas& c, const Brush& brush) {
    std::vector<Rect> out;
    for (const Primitive* p : ofKind(c, K::Rect))
        if (p->brush && *p->brush == brush) out.push_back(p->rect);
    return out;
}

std::vector<const Primitive*> linesIn(const RecordingCanvas& c, Color color) {
    std::vector<const Primitive*> out;
    for (const Primitive* p : ofKind(c, K::Line))
        if (p->pen && p->pen->color == color) out.push_back(p);
    return out;
}

std::vector<Point> markerCentres(const RecordingCanvas& c, Color color) {
    std::vector<Point> out;
    for (const Primitive* p : ofKind(c, K::Ellipse))
        if (p->brush && p->brush->color == color)
            out.push_back(Point{(p->rect.left + p->rect.right) / 2, (p->rect.top + p->rect.bottom) / 2});
    return out;
}

// The 96-dpi export: two groups, verbal, every figure counted by hand.
// rows 3: B = 1998 - pt_y(62) = 1915; 3:2 gives B = 2 + 1492/3 = 499;
// the plot is L 2 + pt_x(44) = 61, T 2 + pt_y(16) = 23, B 499 - pt_y(18) = 475.
TEST_F(ChartPainterTest, BarChartOfTheExportImage) {
    GroupSet set = testing::groupSet({group("Alpha", 80), group("Beta", 60)});
    testing::selectAll(set);
    ChartRequest r;
    r.scores = verbalScores(50, 40, 30, 20, 10);
    r.type = ChartType::Bar;
    r.groups = &set;
    r.texts = ChartTexts{"Doe, Jane", "Demo", "Aug 8, 2024"};
    r.rect = Rect{2, 2, 748, 1998};
    r.decorate = true;
    const auto d = draw(96, r);
    EXPECT_EQ(d->geometry.plot, (Rect{61, 23, 748, 475}));
    EXPECT_EQ(d->geometry.neededHeight, 83 + 497);

    // W = 687, bw = 687/5/4 = 34; the patient 687/10/4 = 17 into each column;
    // the groups W(g+1)/n/(k+2) = 34 and 68 after it. y(50) = 23 + 41 + 205.
    const auto patient = barsOf(d->canvas, Brush::solid(kBlue));
    ASSERT_EQ(patient.size(), 5u + 1u);  // five bars and the legend swatch
    EXPECT_EQ(patient[0], (Rect{78, 269, 112, 475}));
    EXPECT_EQ(patient[1].left, 61 + 687 / 5 + 17);
    const auto alpha = barsOf(d->canvas, Brush::hatched(Hatch::Backward, kLime));
    const auto beta = barsOf(d->canvas, Brush::solid(kPurple));
    ASSERT_EQ(alpha.size(), 6u);
    ASSERT_EQ(beta.size(), 6u);
    EXPECT_EQ(alpha[0].left, 112);
    EXPECT_EQ(beta[0].left, 146);  // two bar widths after the patient's
    EXPECT_EQ(beta[0].width(), 34);

    // Frame outlined only, six column ticks of pt_y(3) = 4 at the boundaries.
    const auto rects = ofKind(d->canvas, K::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0]->rect, (Rect{61, 64, 748, 475}));
    EXPECT_FALSE(rects[0]->brush.has_value());
    int ticks = 0;
    for (const Primitive* p : ofKind(d->canvas, K::Line))
        if (p->points[0].y == 475 && p->points[1].y == 479) ++ticks;
    EXPECT_EQ(ticks, 6);

    // Legend rows: the patient's 12 pt swatch, the groups' (2n+2) = 12 pt ones.
    EXPECT_EQ(patient[5], (Rect{77 + 7, 507 + 3, 77 + 7 + 16, 507 + 3 + 16}));
    const auto patientText = d->canvas.texts("Patient: Doe, Jane. Demo test administered on Aug 8, 2024.");
    ASSERT_EQ(patientText.size(), 1u);
    EXPECT_EQ(patientText[0]->box.rect.left, 100 + 8);  // pt_x(6) after the swatch
    EXPECT_EQ(d->canvas.texts("Alpha").size(), 1u);
    EXPECT_EQ(d->canvas.texts("Corvel's Ormivane").size(), 1u);
    EXPECT_EQ(d->canvas.texts("Percent Correct").size(), 1u);
    for (const char* label : {"IR", "DR", "CNS", "PA", "FR", "0", "50", "100"})
        EXPECT_EQ(d->canvas.texts(label).size(), 1u) << label;
}

// The same rule at other resolutions, by the plot the painter reports.
TEST_F(ChartPainterTest, BarOffsetsHoldAtEveryResolution) {
    GroupSet set = testing::groupSet({group("Alpha", 80), group("Beta", 60)});
    testing::selectAll(set);
    for (const int dpi : {72, 300}) {
        ChartRequest r;
        r.scores = verbalScores(50, 40, 30, 20, 10);
        r.type = ChartType::Bar;
        r.groups = &set;
        r.rect = Rect{0, 0, 8 * dpi, 10 * dpi};
        r.decorate = true;
        const auto d = draw(dpi, r);
        const int w = d->geometry.plot.width();
        const auto patient = barsOf(d->canvas, Brush::solid(kBlue));
        const auto beta = barsOf(d->canvas, Brush::solid(kPurple));
        ASSERT_GE(patient.size(), 5u);
        ASSERT_GE(beta.size(), 5u);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(patient[c].left - d->geometry.plot.left - c * w / 5, w / 10 / 4) << dpi;
            EXPECT_EQ(patient[c].width(), w / 5 / 4) << dpi;
            EXPECT_EQ(beta[c].left - patient[c].left, w * 2 / 5 / 4) << dpi;
        }
    }
}

// Undecorated: no text, 2-pixel ticks, markers of 1 and 2 points, 3:2.
TEST_F(ChartPainterTest, UndecoratedPercentChartHasOnlyThePlot) {
    GroupSet set = testing::groupSet({group("Alpha", 80)}, {85, 85, 85, 0, 0, 50, 30});
    testing::selectAll(set);
    ChartRequest r;
    r.scores = verbalScores(100, 50, 0, 50, 100);
    r.groups = &set;
    r.rect = Rect{0, 0, 900, 400};  // wider than 3:2: R = 0 + 3 * 400 / 2
    const auto d = draw(300, r);
    EXPECT_TRUE(ofKind(d->canvas, K::Text).empty());
    EXPECT_EQ(d->geometry.plot, (Rect{0, 0, 600, 400}));
    // T1 = 36, T2 = 36 - 364/10 = 0: y(100) = 36, y(50) = 36 + 182, y(0) = 400.
    const auto patient = markerCentres(d->canvas, kBlue);
    ASSERT_EQ(patient.size(), 5u);
    EXPECT_EQ(patient[0], (Point{60, 36}));
    EXPECT_EQ(patient[1], (Point{180, 218}));
    EXPECT_EQ(patient[2], (Point{300, 400}));
    for (const Primitive* p : ofKind(d->canvas, K::Ellipse)) {
        const int radius = p->rect.width() / 2;
        EXPECT_EQ(radius, p->brush->color == kBlue ? 8 : 4);  // pt(2) and pt(1) at 300 dpi
    }
    int gridTicks = 0;
    int columnTicks = 0;
    for (const Primitive* p : ofKind(d->canvas, K::Line)) {
        if (p->points[0].x == 600 && p->points[1].x == -2) ++gridTicks;
        if (p->points[0].y == 400 && p->points[1].y == 402) ++columnTicks;
    }
    EXPECT_EQ(gridTicks, 11);
    EXPECT_EQ(columnTicks, 5);
    // The area: (W/(2n), B), the cut-offs at the column centres, (MulDiv(9W, 10), B).
    const auto paths = ofKind(d->canvas, K::Path);
    ASSERT_EQ(paths.size(), 1u);
    // Over the top T = 0: y(85) = 36 + trunc(364 * 15 / 100), y(30) = 36 + trunc(254.8).
    const std::vector<Point> area{{60, 400}, {60, 90}, {180, 90}, {300, 90}, {420, 218}, {540, 290}, {540, 400}};
    EXPECT_EQ(paths[0]->points, area);
    EXPECT_EQ(paths[0]->brush->kind, BrushKind::StockLightGray);
}

TEST_F(ChartPainterTest, LineSeriesSkipMissingValues) {
    // A group without a PA mean joins CNS to FR; a patient with only IR is one point.
    GroupSet set = testing::groupSet({group("NoPA", 70, 0)});
    testing::selectAll(set);
    ChartRequest r;
    r.scores = verbalScores(90, -1, -1, -1, -1);
    r.groups = &set;
    r.rect = Rect{0, 0, 600, 400};
    const auto d = draw(72, r);
    const auto lime = linesIn(d->canvas, kLime);
    ASSERT_EQ(lime.size(), 3u);
    EXPECT_EQ(lime[2]->points[0].x, 300);  // CNS centre
    EXPECT_EQ(lime[2]->points[1].x, 540);  // FR centre
    EXPECT_EQ(markerCentres(d->canvas, kLime).size(), 4u);
    EXPECT_TRUE(linesIn(d->canvas, kBlue).empty());
    ASSERT_EQ(markerCentres(d->canvas, kBlue).size(), 1u);
    EXPECT_EQ(markerCentres(d->canvas, kBlue)[0].x, 60);
}

TEST_F(ChartPainterTest, AbnormalAreaRowNeedsTheFirstCutoff) {
    for (const double first : {0.0, 85.0}) {
        GroupSet set = testing::groupSet({group("Alpha", 80)}, {first, 85, 85, 0, 0, 50, 30});
        testing::selectAll(set);
        ChartRequest r;
        r.scores = verbalScores(90, 80, 70, 60, 50);
        r.groups = &set;
        r.rect = Rect{0, 0, 600, 800};
        r.decorate = true;
        const auto d = draw(72, r);
        EXPECT_EQ(d->canvas.texts(kAbnormalAreaText).size(), first != 0 ? 1u : 0u);
        const auto paths = ofKind(d->canvas, K::Path);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0]->points.size(), first != 0 ? 7u : 6u);  // the other cut-offs stay
        // rows k + 1 (+1): the needed height grows by one row of 16 pt.
        EXPECT_EQ(d->geometry.neededHeight, 16 * (2 + (first != 0)) + 14 + 400);
    }
}

TEST_F(ChartPainterTest, ChartLinesChoosesThePens) {
    std::vector<GroupSpec> groups{group("A", 90), group("B", 80), group("C", 70)};
    GroupSet set = testing::groupSet(groups);
    testing::selectAll(set);
    ChartRequest r;
    r.scores = verbalScores(90, 80, 70, 60, 50);
    r.groups = &set;
    r.rect = Rect{0, 0, 1200, 800};
    settings.ints["ChartLines"] = 0;
    auto d = draw(300, r);
    const auto red = linesIn(d->canvas, kRed);
    ASSERT_EQ(red.size(), 4u);
    EXPECT_EQ(red[0]->pen->style, PenStyle::DashDot);
    EXPECT_EQ(red[0]->pen->width, 0);
    const auto blue = linesIn(d->canvas, kBlue);
    ASSERT_EQ(blue.size(), 4u);
    EXPECT_EQ(blue[0]->pen->style, PenStyle::InsideFrame);
    EXPECT_EQ(blue[0]->pen->width, 0);

    settings.ints["ChartLines"] = 1;  // read again at the next drawing
    d = draw(300, r);
    for (const Color c : {kRed, kBlue}) {
        const auto lines = linesIn(d->canvas, c);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0]->pen->style, PenStyle::InsideFrame);
        EXPECT_EQ(lines[0]->pen->width, 4);  // pt_x(1) at 300 dpi
    }
}

// Reference mean 50, SD 10: IR 100 is Z 5.
TEST_F(ChartPainterTest, ZScaleStepsAtMultiplesOfFive) {
    EXPECT_EQ(zScaleStep(0), 1);
    EXPECT_EQ(zScaleStep(4.99), 1);
    EXPECT_EQ(zScaleStep(5), 2);
    for (const auto& [ir, step] : std::vector<std::pair<double, int>>{{100, 2}, {99.9, 1}, {0, 2}}) {
        GroupSpec ref = group("Reference", 50);
        ref.reference = true;
        GroupSet set = testing::groupSet({ref});
        ChartRequest r;
        r.scores = verbalScores(ir, 50, 50, 50, 50);
        r.type = ChartType::ZScore;
        r.groups = &set;
        r.rect = Rect{0, 0, 600, 900};
        r.decorate = true;
        const auto d = draw(72, r);
        EXPECT_EQ(d->geometry.scaleStep, step) << ir;
        EXPECT_EQ(d->canvas.texts(std::to_string(5 * step)).size(), 1u);
        EXPECT_EQ(d->canvas.texts(std::to_string(-5 * step)).size(), 1u);
        EXPECT_EQ(d->canvas.texts("Comparison with Reference caption\nsecond line\n").size(), 1u);
        EXPECT_EQ(d->canvas.texts(kBandText).size(), 1u);
        EXPECT_EQ(d->canvas.texts(kZNoteText).size(), 1u);
        // rows k + 2 = 2 with no selected group: pt_y(16 * 2 + 40) + plot height
        EXPECT_EQ(d->geometry.neededHeight, 72 + 400);
    }
}

TEST_F(ChartPainterTest, ZBandCoversTheLastTwoColumns) {
    GroupSpec ref = group("Reference", 50);
    ref.reference = true;
    GroupSet set = testing::groupSet({ref});
    ChartRequest r;
    r.scores = verbalScores(60, 50, 40, 50, 50);
    r.type = ChartType::ZScore;
    r.groups = &set;
    r.rect = Rect{0, 0, 600, 400};
    const auto d = draw(72, r);
    // s = 1: y0 = MulDiv(400, 6, 11) = 218, d = MulDiv(2, 400, 11) = 73.
    const auto rects = ofKind(d->canvas, K::Rect);
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[0]->rect, (Rect{360, 145, 600, 291}));
    EXPECT_FALSE(rects[0]->pen.has_value());
    // yz(1) = 0 + 36 + trunc(364 * 4 / 10) = 181 for IR, over T2 = 0.
    EXPECT_EQ(markerCentres(d->canvas, kBlue)[0], (Point{60, 181}));
}

TEST_F(ChartPainterTest, RegressionOfThePatientsZScores) {
    // Reference mean 13, SD 1: IR 11, DR 13, CNS 12 give Z -2, 0, -1 at x 1..3,
    // so b = (sum xy - 2 sum y) / (sum x^2 - 2 sum x) = 1/2 and a = -1 - 1 = -2.
    GroupSpec ref;
    ref.name = "Reference";
    ref.means = {13, 13, 13, 0, 0, 13, 13};
    ref.sds = {1, 1, 1, 1, 1, 1, 1};
    ref.reference = true;
    GroupSet set = testing::groupSet({ref});
    ChartRequest r;
    r.scores = verbalScores(11, 13, 12, -1, -1);
    r.type = ChartType::ZScore;
    r.groups = &set;
    r.regression = true;
    r.rect = Rect{0, 0, 600, 900};
    r.decorate = true;
    const auto d = draw(72, r);
    ASSERT_TRUE(d->geometry.regressionShown);
    EXPECT_NEAR(d->geometry.slope, 0.5, 1e-12);
    EXPECT_NEAR(d->geometry.intercept, -2, 1e-12);
    EXPECT_EQ(d->canvas.texts("Regression of patient's scores: 0.500x-2.000").size(), 1u);
    const auto lines = ofKind(d->canvas, K::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.size(), 3u);
    EXPECT_EQ(lines[0]->pen->color, kBlack);
    // At x 2 the fitted Z is -1: the height of the patient's CNS point.
    const auto patient = markerCentres(d->canvas, kBlue);
    ASSERT_EQ(patient.size(), 3u + 1u);  // and the legend's sample
    EXPECT_EQ(lines[0]->points[1], (Point{patient[1].x, patient[2].y}));
    // Rows k + 3: the note lies below the legend box and inside the needed height.
    const auto note = d->canvas.texts(kZNoteText);
    ASSERT_EQ(note.size(), 1u);
    EXPECT_LE(note[0]->box.rect.bottom, d->geometry.neededHeight);

    // One point: 0 / 0, so the painter shows no regression.
    r.scores = verbalScores(11, -1, -1, -1, -1);
    const auto one = draw(72, r);
    EXPECT_FALSE(one->geometry.regressionShown);
    EXPECT_TRUE(ofKind(one->canvas, K::Polyline).empty());
}

bool wild(const Primitive& p) {
    auto bad = [](int v) { return std::abs(v) > 100000; };
    for (const Point& q : p.points)
        if (bad(q.x) || bad(q.y)) return true;
    return bad(p.rect.left) || bad(p.rect.top) || bad(p.rect.right) || bad(p.rect.bottom);
}

TEST_F(ChartPainterTest, HostileValuesNeverReachTheCanvas) {
    GroupSpec ref = group("Reference", 50);
    ref.sds = {0, 10, 10, 10, 10, 10, 10};  // IR's Z is undefined
    ref.reference = true;
    GroupSpec huge = group("Huge", 1e300);
    GroupSpec tiny = group("Tiny", -1e300);
    GroupSpec far = group("Far", 50);
    far.means[kSlotFR] = 3e10;  // a Z so large that 5s would not fit in an int
    GroupSet set = testing::groupSet({ref, huge, tiny, far}, {1e300, -1e300, 85, 0, 0, 50, 30});
    testing::selectAll(set);
    for (const ChartType type : {ChartType::Bar, ChartType::Percent, ChartType::ZScore}) {
        ChartRequest r;
        r.scores = verbalScores(70, 60, 1e308, 55, 50);
        r.type = type;
        r.groups = &set;
        r.regression = true;
        r.rect = Rect{0, 0, 600, 900};
        r.decorate = true;
        const auto d = draw(72, r);
        for (const Primitive* p : d->canvas.all()) EXPECT_FALSE(wild(*p)) << static_cast<int>(type);
        // Only DR's Z of 1 and PA's 0.5 count: s = 1.
        if (type == ChartType::ZScore) {
            EXPECT_EQ(d->geometry.scaleStep, 1);
        }
    }
}

TEST_F(ChartPainterTest, AtMostFiveGroupsAreDrawn) {
    std::vector<GroupSpec> groups;
    for (int i = 0; i < 7; ++i) groups.push_back(group("Group " + std::to_string(i), 40 + 5 * i));
    GroupSet set = testing::groupSet(groups);
    testing::selectAll(set);
    ChartRequest r;
    r.scores = verbalScores(90, 80, 70, 60, 50);
    r.type = ChartType::Bar;
    r.groups = &set;
    r.rect = Rect{0, 0, 600, 900};
    r.decorate = true;
    const auto d = draw(72, r);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(d->canvas.texts("Group " + std::to_string(i)).size(), i < 5 ? 1u : 0u);
    EXPECT_EQ(d->geometry.neededHeight, 16 * 6 + 14 + 400);  // k = 5
}

// The non-verbal edition walks all seven slots with its narrower label margin.
TEST_F(ChartPainterTest, NonVerbalChartHasSevenColumns) {
    GroupSpec g;
    g.name = "Pictures";
    g.means = {90, 88, 86, 84, 82, 70, 40};
    GroupSet set = testing::groupSet({g});
    testing::selectAll(set);
    ChartRequest r;
    for (int s = 0; s < 7; ++s) r.scores[s] = 80 - 5 * s;
    r.visual = true;
    r.type = ChartType::Bar;
    r.groups = &set;
    r.rect = Rect{0, 0, 720, 900};
    r.decorate = true;
    const auto d = draw(72, r);
    EXPECT_EQ(d->geometry.plot.left, 31);  // m = 31 pt
    for (const char* label : {"IR", "DR", "CNS", "DRA", "DRV", "PA", "FR"})
        EXPECT_EQ(d->canvas.texts(label).size(), 1u) << label;
    const auto patient = barsOf(d->canvas, Brush::solid(kBlue));
    ASSERT_EQ(patient.size(), 7u + 1u);  // and the legend swatch
    const int w = d->geometry.plot.width();
    EXPECT_EQ(patient[3].left, 31 + 3 * w / 7 + w / 10 / 3);  // DRA in the fourth column
    // The group's swatch is (2n + 2) = 16 pt and its text (n + 1) = 8 pt after it.
    const auto swatch = barsOf(d->canvas, Brush::hatched(Hatch::Backward, kLime));
    ASSERT_EQ(swatch.size(), 7u + 1u);
    EXPECT_EQ(swatch.back().width(), 16);
    EXPECT_EQ(swatch.back().height(), 16);
    EXPECT_EQ(d->canvas.texts("Pictures")[0]->box.rect.left, swatch.back().right + 8);
}

}  // namespace
}  // namespace torv
