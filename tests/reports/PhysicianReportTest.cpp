// The physician report's field rule, enabling and the page through the
// recording canvas with hand-countable metrics: 10 units a character, 20 a
// line, Letter at 300 dpi with the printable area 50 in from the edges, so
// the content is (100, 100, 2350, 2920).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "groups/GroupSet.h"
#include "printing/RecordingCanvas.h"
#include "reports/PhysicianReport.h"
#include "support/FixedMetrics.h"
#include "support/ScriptedUi.h"

namespace torv {
namespace {

using testing::FixedMetrics;
using testing::letterInfo;
using testing::ScriptedUi;

// A number counts only if blanks are all that surrounds it. A sign is allowed, so "-0" is 0 while
// "-1" is out of range. Both ends of the range are accepted, and too many digits yield no value
// instead of a wrapped one.
TEST(PhysicianFields, BlanksAroundASignedWholeNumberInRange) {
    struct Case {
        const char* text;
        int max;
        std::optional<int> value;
    } cases[] = {
        {"8", 10, 8},     {" 8 ", 10, 8},        {"\t10", 10, 10}, {"+3", 10, 3},    {"-0", 10, 0},
        {"0", 20, 0},     {"20", 20, 20},        {"", 10, {}},     {"  ", 10, {}},   {"8a", 10, {}},
        {"8.5", 10, {}},  {"8 5", 10, {}},       {"11", 10, {}},   {"-1", 10, {}},   {"21", 20, {}},
        {"+", 10, {}},    {"99999999999999999999", 20, {}},        {"0x5", 10, {}},
    };
    // The text is shown in quotes on failure, because several cases differ only in blanks.
    for (const Case& c : cases) EXPECT_EQ(readCutoffField(c.text, c.max), c.value) << "'" << c.text << "'";
    EXPECT_EQ(cutoffFieldMessage(10), "Please enter an integer value between 0 and 10.");
    EXPECT_EQ(cutoffFieldMessage(20), "Please enter an integer value between 0 and 20.");
}

// Both fields are checked before either is stored. The result names the first refused field, and
// None means both were stored or that the fields were disabled.
TEST(PhysicianFields, AcceptKeepsBothOrNothingAndSkipsDisabledFields) {
    PhysicianReportModel model;
    EXPECT_EQ(model.cPA, 8);
    EXPECT_EQ(model.cFR, 10);
    ScriptedUi ui;
    // 9 is a valid PA value but 25 exceeds the FR limit of 20, so the valid half must be dropped
    // as well.
    EXPECT_EQ(model.accept("9", "25", true, ui), PhysicianReportModel::Field::FR);
    EXPECT_EQ(model.cPA, 8);  // nothing kept while a field is refused
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please enter an integer value between 0 and 20.");
    EXPECT_EQ(ui.messages[0].caption, "TORV");
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
    EXPECT_EQ(model.accept("8.5", "x", true, ui), PhysicianReportModel::Field::PA);
    EXPECT_EQ(ui.messages.back().text, "Please enter an integer value between 0 and 10.");
    EXPECT_EQ(ui.messages.size(), 2u);  // one message for the first refused field
    // Text left over from a test with cut-offs cannot block a test without them.
    EXPECT_EQ(model.accept("junk", "junk", false, ui), PhysicianReportModel::Field::None);
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(model.accept(" 9", "12 ", true, ui), PhysicianReportModel::Field::None);
    EXPECT_EQ(model.cPA, 9);
    EXPECT_EQ(model.cFR, 12);
}

// Scores are percentages and -1 stands for a section without a score. With ten items, PA 90 is 9
// of 10 and FR 40 is 8 of 20 words.
ScoreSlots slots(double ir, double dr, double cns, double pa, double fr) {
    ScoreSlots p;
    p[kSlotIR] = ir;
    p[kSlotDR] = dr;
    p[kSlotCNS] = cns;
    p[kSlotPA] = pa;
    p[kSlotFR] = fr;
    return p;
}

// The two sets differ only in the last number, and with it in whether a test has the PA and FR
// cut-offs. Both keep 85 for IR, DR and CNS.
const GroupSet kWithCutoffs = GroupSet::parse("0 85 85 85 0 0 50 30 1\r\n");
const GroupSet kWithoutCutoffs = GroupSet::parse("0 85 85 85 0 0 50 30 0\r\n");

// The fields depend on the group set alone, even for an invalid test. Printing needs a valid test
// and, where cut-offs apply, a PA score as well. A null set behaves like one without cut-offs.
TEST(PhysicianEnablingRules, FieldsWithCutOffsAndPrintForValidTestsWithPaOrWithoutCutOffs) {
    const ScoreSlots withPa = slots(90, 90, 90, 80, -1), withoutPa = slots(90, 90, 90, -1, -1);
    struct Case {
        bool valid;
        // A reference, so the two score sets above must outlive the table.
        const ScoreSlots& p;
        const GroupSet* set;
        bool fields, print;
    } cases[] = {
        {true, withPa, &kWithCutoffs, true, true},       {true, withoutPa, &kWithCutoffs, true, false},
        {false, withPa, &kWithCutoffs, true, false},     {true, withoutPa, &kWithoutCutoffs, false, true},
        {false, withoutPa, &kWithoutCutoffs, false, false}, {true, withoutPa, nullptr, false, true},
    };
    for (const Case& c : cases) {
        const PhysicianEnabling e = physicianEnabling(c.valid, c.p, c.set);
        EXPECT_EQ(e.cutoffFields, c.fields);
        EXPECT_EQ(e.print, c.print);
    }
}

// Only the name varies between tests; the other texts are fixed so that their positions on the
// page can be checked.
HeaderTexts header(const std::string& name = "Doe, Jane") {
    return HeaderTexts{name, "College", "Female", "Aug 18, 1954", "Mar 3, 2021", "English Version A"};
}

struct Drawn {
    FixedMetrics metrics;
    PrintInfo info = letterInfo(300, 300, 50, 50);
    // Built from info and metrics, so it must be declared after them. It takes the resolution at
    // construction: changing info later does not change the canvas.
    RecordingCanvas canvas{info.device, info.drawRect, metrics};
};

// Starts the page before drawing and makes the fonts for the resolution in d.info, which must
// still be the one the canvas was built with.
void draw(Drawn& d, const PhysicianPage& page) {
    const ReportFonts fonts = ReportFonts::forSurface(d.info.device.dpiX, d.info.device.dpiY);
    d.canvas.beginPage(1);
    drawPhysicianPage(d.canvas, fonts, d.info, page);
}

// Keeps drawing order, so tests can pick a chart's parts by index. The pointers refer to the
// canvas's own recording and are of use only while it exists.
std::vector<const Primitive*> ofKind(const RecordingCanvas& c, Primitive::Kind kind) {
    std::vector<const Primitive*> out;
    for (const Primitive* p : c.all())
        if (p->kind == kind) out.push_back(p);
    return out;
}

// The tick's first point, one per chart in drawing order.
std::vector<Point> tickStarts(const RecordingCanvas& c) {
    std::vector<Point> out;
    // The round cap tells a tick from the other lines. The pen is optional and has to be tested
    // before its cap is read.
    for (const Primitive* p : ofKind(c, Primitive::Kind::Line))
        if (p->pen && p->pen->cap == PenCap::Round) out.push_back(p->points[0]);
    return out;
}

// Null when the text is missing and also when it is drawn more than once, so a non-null result
// means exactly one. Labels shared by both charts must be looked up with texts instead.
const Primitive* text(const RecordingCanvas& c, const std::string& t) {
    const auto found = c.texts(t);
    return found.size() == 1 ? found[0] : nullptr;
}

TEST(PhysicianPage, DefaultCutOffsTickUpperLeftForPaAndLowerLeftForFr) {
    Drawn d;
    // The last three arguments are the item count and the PA and FR cut-offs. PA 90 is 9 of 10,
    // above 8; FR 40 is 8 of 20, not above 10. That gives the upper row for PA and the lower for
    // FR.
    draw(d, physicianPage(header(), slots(100, 95, 95, 90, 40), &kWithCutoffs, 10, 8, 10));
    const RecordingCanvas& c = d.canvas;

    // PA chart: title 81 pt (338) below the top, "Effort" 21 pt lower, heads 16 pt lower.
    const Primitive* title = text(c, "Paired Associates");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font, "large");
    // The centre of the content is (100 + 2350) / 2 = 1225. The title's 81 pt are 337.5 px,
    // rounded up to 338, and added to the top at 100.
    EXPECT_EQ(title->anchor, (Point{1225, 438}));
    ASSERT_EQ(c.texts("Effort").size(), 2u);
    EXPECT_EQ(c.texts("Effort")[0]->anchor, (Point{1225, 526}));
    ASSERT_EQ(c.texts("Good").size(), 2u);
    EXPECT_EQ(c.texts("Good")[0]->box.rect.left, 700);  // L + 2 in
    // Middle of the left half: (700 + 1225) / 2, with the fraction dropped.
    EXPECT_EQ(c.texts("Good")[0]->anchor, (Point{962, 593}));
    EXPECT_EQ(c.texts("Poor")[0]->anchor, (Point{1487, 593}));

    // Grid halves, then its frame 4 pt wide with flat ends and mitred joins.
    const auto rects = ofKind(c, Primitive::Kind::Rect);
    // Three for each chart, the PA chart first.
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[0]->rect, (Rect{700, 660, 1225, 1493}));
    EXPECT_EQ(rects[0]->brush->color, (Color{170, 249, 151}));
    EXPECT_EQ(rects[1]->rect, (Rect{1225, 660, 1750, 1493}));
    EXPECT_EQ(rects[1]->brush->color, (Color{255, 222, 222}));
    EXPECT_EQ(rects[2]->rect, (Rect{700, 660, 1750, 1493}));
    // The frame has no fill; drawn last, a filled one would cover the coloured halves.
    EXPECT_FALSE(rects[2]->brush.has_value());
    EXPECT_EQ(*rects[2]->pen, Pen::geometric(17, kBlack, PenCap::Flat, PenJoin::Miter));

    // Vertical labels centred on the grid and on its halves.
    const Primitive* memory = c.texts("Memory").at(0);
    EXPECT_EQ(memory->font, "vertical");
    // Vertical text starts at its lower end, so half its length is added to the middle: the grid's
    // middle is 1076 and "Memory" is 60 long, which gives 1106.
    EXPECT_EQ(memory->anchor, (Point{558, 1106}));
    const Primitive* upper = text(c, "Good ( >8/10 )");
    ASSERT_TRUE(upper);
    // The upper half's middle is 868, and the 14 characters add half of 140.
    EXPECT_EQ(upper->anchor, (Point{625, 938}));
    // Index 0 is the column head; index 1 is the row label beside the PA grid.
    EXPECT_EQ(c.texts("Poor").at(1)->anchor, (Point{625, 1304}));

    // Ticks: PA in the upper-left quadrant, FR in the lower-left.
    EXPECT_EQ(tickStarts(c), (std::vector<Point>{{880, 788}, {880, 2321}}));
    const auto curves = ofKind(c, Primitive::Kind::Bezier);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->points, (std::vector<Point>{{930, 821}, {947, 788}, {1013, 704}, {1030, 688}}));

    const Primitive* pa = text(c, "Good effort\nNormal range\nmemory");
    const Primitive* fr = text(c, "Good effort\nPoor memory\nConsider further investigation");
    ASSERT_TRUE(pa && fr);
    EXPECT_EQ(pa->box.rect, (Rect{713, 993, 1212, 1053}));  // three lines ending at the shrunken quadrant's bottom
    EXPECT_EQ(pa->lines.size(), 3u);
    EXPECT_EQ(pa->box.align, HAlign::Center);
    EXPECT_EQ(fr->box.rect, (Rect{713, 2527, 1212, 2587}));
    ASSERT_TRUE(text(c, "Free Recall"));
    EXPECT_TRUE(text(c, "Good ( >10/20 )"));
    // IR, DR and CNS all lie above 85, so no caution is due.
    EXPECT_TRUE(c.texts(kCautionNote).empty());

    // The header's transparent background is the page's only mode change, so no
    // text paints white over the grid.
    const auto modes = ofKind(c, Primitive::Kind::Background);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0]->mode, BackgroundMode::Transparent);
    EXPECT_EQ(c.all().front(), modes[0]);

    // Header and footer.
    EXPECT_EQ(text(c, "PATIENT: Doe, Jane")->anchor, (Point{250, 225}));
    EXPECT_EQ(text(c, "TEST VERSION: English Version A")->anchor, (Point{1450, 341}));
    EXPECT_EQ(text(c, "Page 1 of 1")->box.rect, (Rect{100, 2937, 2350, 2995}));
    EXPECT_EQ(c.pages().at(0).content, (Rect{100, 100, 2350, 2920}));
}

// One effort score at or below its cut-off is enough for poor effort. Both ticks move right by
// half the grid, 525 px, and keep their rows; the text is the same in either row.
TEST(PhysicianPage, PoorEffortTicksTheRightHalfAndTheMemoryRuleStillPicksTheRow) {
    Drawn d;
    draw(d, physicianPage(header(), slots(80, 95, 95, 90, 40), &kWithCutoffs, 10, 8, 10));
    EXPECT_EQ(tickStarts(d.canvas), (std::vector<Point>{{1405, 788}, {1405, 2321}}));
    EXPECT_EQ(d.canvas.texts("Effort poor\nResults of doubtful validity").size(), 2u);
    // IR 80 is at or below its cut-off of 85: the caution note ends at the content bottom.
    const Primitive* note = text(d.canvas, kCautionNote);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->box.rect, (Rect{100, 2880, 2350, 2920}));
    EXPECT_EQ(note->box.align, HAlign::Center);
    EXPECT_EQ(note->lines.size(), 2u);
}

// The comparison is strict: 9 of 10 is not more than 9. With PA in the lower row too, both charts
// carry the same statement.
TEST(PhysicianPage, ACutOffOfNineMakesNinetyPercentPoorMemory) {
    Drawn d;
    draw(d, physicianPage(header(), slots(100, 95, 95, 90, 40), &kWithCutoffs, 10, 9, 10));
    EXPECT_TRUE(text(d.canvas, "Good ( >9/10 )"));
    EXPECT_EQ(tickStarts(d.canvas).at(0), (Point{880, 1196}));  // the lower half of the PA grid
    EXPECT_EQ(d.canvas.texts("Good effort\nPoor memory\nConsider further investigation").size(), 2u);
}

TEST(PhysicianPage, FreeRecallOfElevenAgainstElevenIsImpaired) {
    Drawn d;
    // The score is computed as 11 of 20 words would be, and in double arithmetic it lands a hair
    // above 55. A bare comparison with 55 would call it normal, so the equal case has to survive
    // rounding.
    draw(d, physicianPage(header(), slots(100, 95, 95, 90, 11.0 / 10.0 * 50.0), &kWithCutoffs, 10, 8, 11));
    EXPECT_EQ(tickStarts(d.canvas).at(1), (Point{880, 2321}));
    EXPECT_TRUE(text(d.canvas, "Good ( >11/20 )"));
}

// A score of -1 leaves the whole FR chart out: one tick and the three rectangles of a single chart
// remain.
TEST(PhysicianPage, PaWithoutFreeRecallDrawsOnlyThePaChart) {
    Drawn d;
    draw(d, physicianPage(header(), slots(100, 95, 95, 90, -1), &kWithCutoffs, 10, 8, 10));
    EXPECT_TRUE(text(d.canvas, "Paired Associates"));
    EXPECT_TRUE(d.canvas.texts("Free Recall").empty());
    EXPECT_EQ(tickStarts(d.canvas).size(), 1u);
    EXPECT_EQ(ofKind(d.canvas, Primitive::Kind::Rect).size(), 3u);
}

// Only IR, DR and CNS choose the statement; PA 50 and FR 40 do not prevent the normal one. Both
// boxes start at 662, a quarter of the 2250 px content width from its left edge, and are as wide
// as their longest line. Vertically they centre on 1510, so two lines span 1490 to 1530 and one
// spans 1500 to 1520.
TEST(PhysicianPage, WithoutCutOffsOneBoxedStatementCentredOnTheContent) {
    struct Case {
        ScoreSlots p;
        const char* statement;
        Rect box;
    } cases[] = {
        // DR equal to its cut-off: two lines, the wider 106 characters.
        {slots(90, 85, 90, 50, 40), kBelowCutoffsStatement, {662, 1490, 1722, 1530}},
        {slots(90, 90, 90, 50, 40), kWithinNormalStatement, {662, 1500, 1552, 1520}},
    };
    for (const Case& c : cases) {
        Drawn d;
        draw(d, physicianPage(header(), c.p, &kWithoutCutoffs, 10, 8, 10));
        const Primitive* t = text(d.canvas, c.statement);
        ASSERT_TRUE(t) << c.statement;
        EXPECT_EQ(t->box.rect, c.box);
        EXPECT_TRUE(t->box.wrap);
        EXPECT_EQ(t->box.align, HAlign::Center);
        const auto rects = ofKind(d.canvas, Primitive::Kind::Rect);
        ASSERT_EQ(rects.size(), 1u);
        // The frame is the text's own box, without padding.
        EXPECT_EQ(rects[0]->rect, c.box);
        EXPECT_EQ(*rects[0]->pen, Pen::thin());
        EXPECT_TRUE(d.canvas.texts("Paired Associates").empty());
        EXPECT_TRUE(d.canvas.texts(kCautionNote).empty());
    }
    // The two spaces after the full stop belong to the statement and must survive edits to it.
    EXPECT_NE(std::string(kBelowCutoffsStatement).find("TORV.  Further"), std::string::npos);
}

TEST(PhysicianPage, VerticalDistancesUseTheVerticalResolution) {
    Drawn d;
    d.info = letterInfo(300, 600, 50, 100);
    // The canvas inside Drawn was built for 300 x 300 dpi before info changed, so this test needs
    // one of its own, with fonts to match.
    RecordingCanvas canvas(d.info.device, d.info.drawRect, d.metrics);
    const ReportFonts fonts = ReportFonts::forSurface(300, 600);
    drawPhysicianPage(canvas, fonts, d.info, physicianPage(header(), slots(100, 95, 95, 90, 40), &kWithCutoffs, 10, 8, 10));
    // Content (100, 200, 2350, 5840): 1.1 in is 660 rows above the paper's bottom.
    EXPECT_EQ(canvas.pages().at(0).content, (Rect{100, 200, 2350, 5840}));
    // "Memory" is 60 wide across and 120 rows along the page; the grid runs 1316..2983.
    EXPECT_EQ(canvas.texts("Memory").at(0)->anchor, (Point{558, 2209}));
    // The quadrant shrinks by 3 pt in rows (25), not in columns (13).
    EXPECT_EQ(tickStarts(canvas).at(0), (Point{880, 1575}));
}

TEST(PhysicianPrintJob, TitledWithTheFullNameOnOnePageAndDumpedAsJson) {
    // Holds a quote, a backslash, a tab and one byte above ASCII, the characters the JSON dump has
    // to convert.
    const std::string name = "O\"Brien\\Smith\tRen\xe9";
    PhysicianPrintJob job([&] {
        return std::optional<PhysicianPage>(
            physicianPage(header(name), slots(100, 95, 95, 90, 40), &kWithCutoffs, 10, 8, 10));
    });
    Drawn d;
    d.info.maxPage = 7;
    job.OnPreparePrinting(d.info, nullptr);
    // The document name is the name unchanged; escaping belongs to the dump alone.
    EXPECT_EQ(d.info.docName, name);
    EXPECT_EQ(d.info.minPage, 1);
    EXPECT_EQ(d.info.maxPage, 1);
    // Runs after OnPreparePrinting, which has set the page range this call prints.
    runPrintJob(job, d.canvas, d.info, 1, 1, {});
    EXPECT_EQ(job.fonts(), nullptr);  // made for the job, gone after it
    const std::string json = d.canvas.json();
    // The byte E9 becomes the UTF-8 pair C3 A9. Raw literals take no escapes, so those bytes and
    // the closing quote come from an ordinary literal joined to the raw one.
    EXPECT_NE(json.find(R"("text": "PATIENT: O\"Brien\\Smith\tRen)" "\xc3\xa9\""), std::string::npos) << json;
    EXPECT_NE(json.find(R"("text": "Page 1 of 1")"), std::string::npos);
    // A key of font and text joined by a bar, holding a single line of the three-line statement.
    EXPECT_NE(json.find(R"("body|Good effort")"), std::string::npos);
}

}  // namespace
}  // namespace torv
