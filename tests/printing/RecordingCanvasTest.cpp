/*
 * Checks the recording canvas on which the drawing tests rely, together with the word wrapping and
 * the print loop that feed it. Metrics of a fixed width per character replace real fonts, so line
 * breaks and anchors can be worked out by hand. Drawing calls become primitives grouped by page,
 * and json() writes these out along with the device, the fonts used and the text widths measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/PrintJob.h"
#include "printing/RecordingCanvas.h"
#include "printing/ReportFonts.h"
#include "support/FixedMetrics.h"

namespace torv {
namespace {

using testing::FixedMetrics;
using testing::letterInfo;

TEST(WrapText, GreedyAtBlanksAndLineEndsWithAnOverlongWordAlone) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", 100, {"aaa bbb", "ccc"}},
        {"aaa bbb", 70, {"aaa bbb"}},  // exactly as wide as the box still fits
        {"a verylongwordhere b", 50, {"a", "verylongwordhere", "b"}},
        {"verylongwordhere", 50, {"verylongwordhere"}},
        {"one\ntwo three", 1000, {"one", "two three"}},
        {"one\r\ntwo", 1000, {"one", "two"}},
        {"a\n\nb", 1000, {"a", "", "b"}},
        {"of TORV.  Further", 1000, {"of TORV.  Further"}},  // blanks between words stay
        {"aaaa   bbbb", 50, {"aaaa", "bbbb"}},               // but not at a break
        {"  lead", 1000, {"lead"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases) {
        // Every character is 10 wide, blanks included: "aaa bbb" is 70 and fits in 100, while the
        // whole text would be 110.
        const auto lines = wrapText(c.text, c.width, [](std::string_view s) { return static_cast<int>(s.size()) * 10; });
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.width;
    }
}

TEST(RecordingCanvas, KeepsCallsInOrderWithAnchorsLinesAndEveryMeasurement) {
    FixedMetrics metrics(10, 20);
    const PrintInfo info = letterInfo(300, 300, 50, 50);
    RecordingCanvas canvas(info.device, info.drawRect, metrics);
    const ReportFonts fonts = ReportFonts::forSurface(300, 300);
    canvas.beginPage(1);
    canvas.markContent(Rect{100, 100, 2350, 2920});
    // The box is 150 wide, so "alpha beta" at 100 fits and the full text at 160 does not. Right
    // and bottom alignment put the anchor at the box's lower right corner, (250, 400).
    TextBox box;
    box.rect = Rect{100, 200, 250, 400};
    box.align = HAlign::Right;
    box.valign = VAlign::Bottom;
    box.wrap = true;
    canvas.text(fonts.body, "alpha beta gamma", box);
    const Pen pen = Pen::geometric(17, kBlack, PenCap::Flat, PenJoin::Miter);
    const Brush fill = Brush::solid(Color{170, 249, 151});
    // A null pen means no outline. It is recorded as an empty optional and written to the JSON as
    // null.
    canvas.rectangle(Rect{1, 2, 3, 4}, nullptr, &fill);
    canvas.bezier({0, 0}, {1, 1}, {2, 2}, {3, 3}, pen);
    canvas.verticalText(fonts.vertical, "Memory", 500, 900, kBlack);

    const auto& prims = canvas.pages().at(0).primitives;
    // Four drawing calls give four primitives; beginPage and markContent only set the page's
    // number and content rectangle.
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].kind, Primitive::Kind::Text);
    EXPECT_EQ(prims[0].anchor, (Point{250, 400}));
    EXPECT_EQ(prims[0].lines, (std::vector<std::string>{"alpha beta", "gamma"}));
    EXPECT_EQ(prims[1].kind, Primitive::Kind::Rect);
    EXPECT_FALSE(prims[1].pen.has_value());
    EXPECT_EQ(prims[2].points, (std::vector<Point>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    // Upward from (500, 900): 60 long, its 20-high cell right of x.
    EXPECT_EQ(prims[3].rotate, 900);
    EXPECT_EQ(prims[3].anchor, (Point{500, 900}));
    EXPECT_EQ(prims[3].box.rect, (Rect{500, 840, 520, 900}));

    const std::string json = canvas.json();
    // Looking for fragments keeps this independent of the order of the sections, but each fragment
    // must match to the blank.
    for (const char* part : {
             R"("device": {"dpi": [300, 300], "phys": [2550, 3300], "offset": [50, 50], "rect": [0, 0, 2450, 3200]})",
             R"("body": {"face": "Arial", "em": 50, "bold": false, "italic": false, "rotate": 0})",
             R"("vertical": {"face": "Arial", "em": 50, "bold": true, "italic": false, "rotate": 900})",
             R"("body|alpha beta gamma": 160)",  // measured while wrapping
             R"("body|alpha beta": 100)",
             R"("vertical|Memory": 60)",
             R"("body|gamma": 50)",  // each drawn line, as a surface places it
             R"("line_heights": {"body": 20, "vertical": 20})",
             R"({"page": 1, "content": [100, 100, 2350, 2920], "primitives": [)",
             R"("align": "right", "valign": "bottom", "wrap": true, "clip": true, "color": [0, 0, 0], "rotate": 0, "anchor": [250, 400], "lines": ["alpha beta", "gamma"]})",
             R"({"type": "rect", "rect": [1, 2, 3, 4], "pen": null, "brush": {"solid": [170, 249, 151]}})",
             R"("pen": {"style": "solid", "width": 17, "color": [0, 0, 0], "cap": "flat", "join": "miter", "cosmetic": false})",
             R"({"type": "bezier", "from": [0, 0], "controls": [[1, 1], [2, 2]], "to": [3, 3])",
         })
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

TEST(RecordingCanvas, JsonTextsAreUtf8WithQuotesBackslashesAndControlsEscaped) {
    EXPECT_EQ(jsonString("a\"b\\c\td\xe9\n\x01"), "\"a\\\"b\\\\c\\td\xc3\xa9\\n\\u0001\"");
    const Brush brushes[] = {Brush::hatched(Hatch::Backward, Color{1, 2, 3}), Brush::hatched(Hatch::Cross, kBlack),
                             Brush::lightGray()};
    FixedMetrics metrics;
    // No page is begun here, and the drawing calls are recorded all the same.
    RecordingCanvas canvas(DeviceInfo{}, Rect{}, metrics);
    for (const Brush& b : brushes) canvas.ellipse(Rect{}, nullptr, &b);
    canvas.setBackgroundMode(BackgroundMode::Transparent);
    const std::string json = canvas.json();
    for (const char* part : {R"({"hatch": "bdiagonal", "color": [1, 2, 3]})", R"({"hatch": "diagcross")",
                             R"({"stock": "light_gray"})", R"({"type": "background", "mode": "transparent"})"})
        EXPECT_NE(json.find(part), std::string::npos) << part;
}

// A two-page job: what the print loop calls and in which order.
class CountingJob : public PrintJob {
public:
    std::vector<std::string> calls;
    void OnPreparePrinting(PrintInfo& info, BuilderDialog*) override { info.maxPage = 2; }
    // The base class has to run first: it makes the fonts read on the next line. At 600 dpi the
    // body em is 100, hence "begin 100" in the expected calls.
    void OnBeginPrinting(Canvas& c, PrintInfo& i) override {
        PrintJob::OnBeginPrinting(c, i);
        calls.push_back("begin " + std::to_string(fonts()->body.em));
    }
    void OnPrint(Canvas& c, PrintInfo& info) override {
        calls.push_back("page " + std::to_string(info.currentPage));
        c.line({0, 0}, {1, 1}, Pen::thin());
    }
    // The base class drops the fonts, so a plain "end" in the list shows that none outlive the
    // job.
    void OnEndPrinting(Canvas& c, PrintInfo& i) override {
        PrintJob::OnEndPrinting(c, i);
        calls.push_back(fonts() ? "end with fonts" : "end");
    }
};

TEST(PrintJob, RunBeginsPrintsEachPageWithNewPagesBetweenAndEnds) {
    CountingJob job;
    FixedMetrics metrics;
    PrintInfo info = letterInfo(600, 600);
    RecordingCanvas canvas(info.device, info.drawRect, metrics);
    job.OnPreparePrinting(info, nullptr);
    int newPages = 0;
    // The callback runs between pages, not before the first or after the last, so two pages give
    // one call.
    runPrintJob(job, canvas, info, 1, info.maxPage, [&] { ++newPages; });
    EXPECT_EQ(job.calls, (std::vector<std::string>{"begin 100", "page 1", "page 2", "end"}));
    EXPECT_EQ(newPages, 1);
    ASSERT_EQ(canvas.pages().size(), 2u);
    EXPECT_EQ(canvas.pages()[1].page, 2);
}

}  // namespace
}  // namespace torv
