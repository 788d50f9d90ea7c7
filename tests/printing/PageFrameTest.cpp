/*
 * Checks where the report code puts things on paper: margins and content rectangles for several
 * printer geometries, font heights, and the header and footer texts. The expected numbers are
 * device pixels worked out from the resolution, the paper size and the unprintable edges. The
 * geometry tests compare return values, while the header and footer tests draw on a
 * RecordingCanvas and look the primitives up by their exact text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/PageFrame.h"
#include "printing/RecordingCanvas.h"
#include "printing/ReportFonts.h"
#include "support/FixedMetrics.h"

namespace torv {
namespace {

using testing::FixedMetrics;
using testing::letterInfo;

// The margins are insets from the drawable rectangle, but the wanted distances count from the
// paper, so the unprintable edge is taken off first. At 300 dpi half an inch is 150 px, and an
// offset of 50 leaves a margin of 100.
TEST(ReportMargins, HalfInchSidesAndTopAndOnePointOneInchBottomFromThePaperEdges) {
    struct Case {
        const char* what;
        PrintInfo info;
        Margins expected;
    };
    PrintInfo leftOver = letterInfo(300, 300, 0, 50);
    // 150 - 200 gives the -50 explained in the table below. The right margin starts at 100,
    // because the paper's 2550 - 150 = 2400 lies at 2200 in an area 2300 wide.
    leftOver.device.offsetX = 200;  // printable from 200 to 2500
    leftOver.drawRect.right = 2300;
    PrintInfo shortBottom = letterInfo(300, 300, 0, 50);
    shortBottom.device.offsetX = 50;
    shortBottom.drawRect = Rect{0, 0, 2450, 3000};  // a quarter inch of unprintable paper below
    // An offset of 150 uses up the whole half inch, so the top margin starts at 0. With the area
    // cut to 2900, 250 px stay unprintable below, and the bottom is again 330 - 250 = 80.
    PrintInfo shortBottomNoTop = shortBottom;
    shortBottomNoTop.device.offsetY = 150;
    shortBottomNoTop.drawRect.bottom = 2900;
    // 150 - 200 is -50, so the top stops at 0 and the bottom takes the 50 px: 130 + 50 = 180,
    // still above the 167 px of 40 pt.
    PrintInfo highTop = letterInfo(300, 300, 50, 200);
    const Case cases[] = {
        // 1.1 in = 330 px from the paper bottom at 3250 - 330 = 2920, i.e. 280 above the area's 3200.
        {"Letter at 300 dpi", letterInfo(300, 300, 50, 50), {100, 100, 100, 280}},
        {"no unprintable edge", letterInfo(300, 300), {150, 150, 150, 330}},
        // left -50 is under 5 pt (21 px): 21, and the right grows by the 50.
        {"left offset over half an inch", leftOver, {21, 100, 150, 80 + 200}},
        // bottom 80 < 40 pt (167): 167, and the top gives up the 87.
        {"bottom under 40 pt", shortBottom, {100, 13, 100, 167}},
        {"bottom under 40 pt with no top to give", shortBottomNoTop, {100, 0, 100, 167}},
        {"offset over half an inch at the top", highTop, {100, 0, 100, 330 - 200 + 50}},
        // Vertical distances in the vertical resolution: 1.1 in is 660 px, not 330.
        {"300 x 600 dpi", letterInfo(300, 600, 50, 100), {100, 200, 100, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Margins m = reportMargins(c.info.device, c.info.drawRect);
        EXPECT_EQ(m.left, c.expected.left);
        EXPECT_EQ(m.top, c.expected.top);
        EXPECT_EQ(m.right, c.expected.right);
        EXPECT_EQ(m.bottom, c.expected.bottom);
    }
    const PrintInfo tall = letterInfo(300, 600, 50, 100);
    const Rect content = reportContent(tall);
    // The content bottom lies 1.1 in above the paper's bottom edge.
    EXPECT_EQ(tall.device.physHeight - tall.device.offsetY - content.bottom, 660);
    EXPECT_EQ(content, (Rect{100, 200, 2350, 5840}));
}

// Unlike the report margins, these insets count from the drawable rectangle itself, so the offsets
// of 50 and 100 change nothing. Half an inch is 150 px across and 300 down, and 0.85 in is 510
// down.
TEST(ChartPage, HalfInchAtThreeSidesAndPointEightFiveInchAtTheBottom) {
    PrintInfo info = letterInfo(300, 600, 50, 100);
    info.drawRect = Rect{0, 0, 2450, 6400};
    EXPECT_EQ(chartPageContent(info), (Rect{150, 300, 2300, 6400 - 510}));
    PrintInfo odd = letterInfo(301, 301);
    odd.drawRect = Rect{10, 10, 2000, 3000};
    // Half of 301 truncates to 150; 0.85 * 301 = 255.85 truncates to 255.
    EXPECT_EQ(chartPageContent(odd), (Rect{160, 160, 1850, 2745}));
}

// An em is points times resolution over 72, rounded: 16 pt at 600 dpi is 133.3, so 133, and 20 pt
// is 166.7, so 167. The vertical font's height lies across the page and therefore uses the 300
// dpi, where 12 pt gives 50.
TEST(ReportFonts, EmHeightsFromThePointSizesAndTheVerticalFontAcrossThePage) {
    const ReportFonts f = ReportFonts::forSurface(300, 600);
    struct Case {
        const Font& font;
        const char* name;
        int em;
        bool bold;
        bool italic;
        int rotate;
    } cases[] = {
        {f.body, "body", 100, false, false, 0},          {f.heading, "heading", 200, false, false, 0},
        {f.bold, "bold", 100, true, false, 0},           {f.title, "title", 133, true, false, 0},
        {f.small, "small", 83, false, false, 0},         {f.large, "large", 167, false, false, 0},
        {f.vertical, "vertical", 50, true, false, 900},  {f.italicSmall, "italicSmall", 67, false, true, 0},
        {f.symbols, "symbols", 83, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.name, c.name);
        EXPECT_EQ(c.font.em, c.em);
        EXPECT_EQ(c.font.bold, c.bold);
        EXPECT_EQ(c.font.italic, c.italic);
        EXPECT_EQ(c.font.rotate, c.rotate);
        EXPECT_EQ(c.font.face, c.font.name == "symbols" ? "Wingdings" : "Arial");
    }
}

HeaderTexts sampleHeader() {
    return HeaderTexts{"Doe, Jane", "High School", "Female", "Aug 18, 1954", "Mar 3, 2021", "English Version A"};
}

// Fails the test unless the text was drawn exactly once, but does not stop it. With no match the
// caller gets null and has to check before using it; with several it gets the first.
const Primitive* onlyText(const RecordingCanvas& canvas, const std::string& text) {
    const auto found = canvas.texts(text);
    EXPECT_EQ(found.size(), 1u) << text;
    return found.empty() ? nullptr : found[0];
}

// A centred title is anchored at the middle of the content, (100 + 2350) / 2 = 1225, a left one at
// its left edge. The per-question form also indents its fields by half an inch, 100 + 150 = 250.
TEST(HeaderBlock, BothFormsPlaceTheTitleAndSixFieldsOnThreeLines) {
    struct Case {
        HeaderStyle style;
        HAlign titleAlign;
        Point titleAnchor;
        int x1;
    } cases[] = {
        {HeaderStyle::PerQuestion, HAlign::Center, {1225, 100}, 250},
        {HeaderStyle::Comparative, HAlign::Left, {100, 100}, 100},
    };
    for (const Case& c : cases) {
        FixedMetrics metrics;
        const PrintInfo info = letterInfo(300, 300, 50, 50);
        RecordingCanvas canvas(info.device, info.drawRect, metrics);
        const Rect content = reportContent(info);
        ASSERT_EQ(content, (Rect{100, 100, 2350, 2920}));
        drawHeaderBlock(canvas, ReportFonts::forSurface(300, 300), content, sampleHeader(), c.style);

        const auto& drawn = canvas.pages().at(0).primitives;
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].kind, Primitive::Kind::Background);
        EXPECT_EQ(drawn[0].mode, BackgroundMode::Transparent);
        const Primitive* title = onlyText(canvas, "Corvel's Ormivane");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->font, "heading");
        EXPECT_EQ(title->box.align, c.titleAlign);
        EXPECT_EQ(title->anchor, c.titleAnchor);
        // pt_y(30) = 125 below the top, then pt_y(14) = 58 apart; the second column 4 in (1200) right.
        const int x2 = c.x1 + 1200;
        const struct {
            const char* text;
            Point at;
        } fields[] = {
            {"PATIENT: Doe, Jane", {c.x1, 225}},  {"EDUCATION: High School", {x2, 225}},
            {"GENDER: Female", {c.x1, 283}},      {"DOB: Aug 18, 1954", {x2, 283}},
            {"TEST DATE: Mar 3, 2021", {c.x1, 341}}, {"TEST VERSION: English Version A", {x2, 341}},
        };
        for (const auto& f : fields) {
            const Primitive* p = onlyText(canvas, f.text);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->font, "body");
            EXPECT_EQ(p->box.align, HAlign::Left);
            EXPECT_EQ(p->anchor, f.at) << f.text;
            EXPECT_EQ(p->box.rect.right, content.right) << f.text;
            EXPECT_FALSE(p->box.wrap);
        }
    }
}

// The footer hangs below the content bottom passed in, here 2920. Points become rounded pixels: 4
// pt is 16.7, so 17, and 14 pt is 58.3, so 58. Both texts share one box and differ in alignment.
TEST(Footer, ReportAndChartBoxesUnderTheContent) {
    struct Case {
        FooterStyle style;
        Rect box;
    } cases[] = {
        {FooterStyle::Report, {100, 2920 + 17, 2350, 2920 + 17 + 58}},  // pt_y(4), pt_y(14)
        {FooterStyle::Chart, {100, 2920 + 8, 2350, 2920 + 8 + 67}},     // pt_y(2), pt_y(16)
    };
    for (const Case& c : cases) {
        FixedMetrics metrics;
        const PrintInfo info = letterInfo(300, 300, 50, 50);
        RecordingCanvas canvas(info.device, info.drawRect, metrics);
        drawFooter(canvas, ReportFonts::forSurface(300, 300), Rect{100, 100, 2350, 2920}, 2, 3, c.style);
        const Primitive* left = onlyText(canvas, "Corvel's TORV");
        const Primitive* page = onlyText(canvas, "Page 2 of 3");
        ASSERT_TRUE(left && page);
        EXPECT_EQ(left->box.rect, c.box);
        EXPECT_EQ(left->box.align, HAlign::Left);
        EXPECT_EQ(page->box.rect, c.box);
        EXPECT_EQ(page->box.align, HAlign::Center);
        EXPECT_EQ(page->font, "body");
    }
}

}  // namespace
}  // namespace torv
