/*
 * Checks the comparative report from page planning down to the position, font and colour of the
 * drawn text. comparativePlan turns the number of groups and the effort result into pages, and
 * comparativePageLayout says what a given page holds. The drawing tests let drawComparativePage
 * paint into a RecordingCanvas and then look primitives up by text or by exact position. They
 * start from one verbal input and alter it before recording. Vertical positions are mostly written
 * in points and converted with mulDiv, so the expected pixels depend on the resolution given to
 * letterInfo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "printing/PageFrame.h"
#include "reports/Classification.h"
#include "reports/ComparativeReport.h"
#include "reports/ReportTestSupport.h"

namespace torv {
namespace {

using testing::EmMetrics;
using testing::FixedMetrics;
using testing::letterInfo;
using testing::pageTexts;

using K = ComparativePageKind;

// The defaults let a page such as {K::Warning} be written with its kind alone. The first and rows
// fields are compared for Groups pages only.
struct PageExpect {
    K kind;
    int first = 0;
    int rows = 0;
    bool paragraph = false;
};

TEST(ComparativePlan, PageCountKindsAndRowsFollowTheUnitsOfGroupsParagraphAndWarnings) {
    struct Case {
        const char* what;
        int k;
        bool shown;
        bool passed;
        std::vector<PageExpect> pages;
    };
    // A page holds nine units: a group takes one and so does the paragraph. Eight groups and the
    // paragraph fill a page, nine groups push the paragraph to a page of its own, and with ten the
    // last group shares the second page with it. A failed effort adds the warning and note pages.
    const Case cases[] = {
        {"no groups, effort passed", 0, true, true, {{K::Paragraph, 0, 0, true}}},
        {"five groups, no effort answer", 5, false, false, {{K::Groups, 0, 5, false}}},
        {"eight groups, effort failed",
         8,
         true,
         false,
         {{K::Groups, 0, 8, true}, {K::Warning}, {K::DementiaNote}}},
        {"nine groups, effort passed",
         9,
         true,
         true,
         {{K::Groups, 0, 9, false}, {K::Paragraph, 0, 0, true}}},
        {"nine groups, effort failed",
         9,
         true,
         false,
         {{K::Groups, 0, 9, false}, {K::Paragraph, 0, 0, true}, {K::Warning}, {K::DementiaNote}}},
        {"ten groups, effort passed",
         10,
         true,
         true,
         {{K::Groups, 0, 9, false}, {K::Groups, 9, 1, true}}},
        // Without cut-offs the effort is not shown, whatever the answer.
        {"no cut-offs", 3, false, false, {{K::Groups, 0, 3, false}}},
        {"no groups, nothing shown", 0, false, false, {{K::Groups, 0, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ComparativePlan plan = comparativePlan(c.k, c.shown, c.passed);
        ASSERT_EQ(plan.pages, static_cast<int>(c.pages.size()));
        // Failure requires that the effort is shown at all: five groups with shown and passed both
        // false get no extra pages.
        EXPECT_EQ(plan.failedEffort, c.shown && !c.passed);
        // Page numbers start at 1, while the expected pages are indexed from 0.
        for (int p = 1; p <= plan.pages; ++p) {
            SCOPED_TRACE(p);
            const PageExpect& e = c.pages[static_cast<std::size_t>(p - 1)];
            const ComparativePageLayout l = comparativePageLayout(plan, p);
            EXPECT_EQ(l.kind, e.kind);
            if (e.kind == K::Groups) {
                EXPECT_EQ(l.first, e.first);
                EXPECT_EQ(l.rows, e.rows);
            }
            EXPECT_EQ(l.paragraph, e.paragraph);
        }
    }
}

// Fills every slot with the same mean and SD, so a test can blank one slot and compare it with its
// neighbours.
ComparisonGroup group(const std::string& name, int n, double mean, double sd) {
    ComparisonGroup g;
    g.name = name;
    g.n = n;
    for (int s = 0; s < kScoreSlotCount; ++s) {
        g.means[s] = mean;
        g.sds[s] = sd;
    }
    return g;
}

// A verbal test with cut-offs of 80, IR 95, DR 90, CNS 92, PA 70, FR 60, answered "Yes".
ComparativeInput verbalInput() {
    // The visual flag is left alone here, which gives the five columns IR, DR, CNS, PA and FR that
    // cellAt assumes by default.
    ComparativeInput in;
    in.header.fullName = "Doe, Jane";
    in.scores[kSlotIR] = 95;
    in.scores[kSlotDR] = 90;
    in.scores[kSlotCNS] = 92;
    in.scores[kSlotPA] = 70;
    in.scores[kSlotFR] = 60;
    in.hasCutoffs = true;
    for (int s = 0; s < kScoreSlotCount; ++s) in.cutoffs[s] = 80;
    // Answer 1 is printed as "Yes."; with 0 the paragraph is left out.
    in.effortAnswer = 1;
    // Set by hand and not derived from the scores above. A test that moves an effort score to its
    // cut-off or below must set this flag too, or the table and the paragraph would disagree.
    in.effortPassed = true;
    return in;
}

RecordingCanvas record(const ComparativeInput& in, TextMetrics& metrics,
                       PrintInfo info = letterInfo(300, 300)) {
    // The page count comes from the input's own plan, so a test that changes the groups or the
    // effort gets the matching pages without stating their number.
    return testing::recordPages(info, metrics, in.plan().pages,
                                [&](Canvas& c, const ReportFonts& f, const PrintInfo& i) {
                                    drawComparativePage(c, f, i, in);
                                });
}

// The text drawn at column `c` (5 columns, 300 dpi, no offsets) on the row `v` points below the
// content top.
const Primitive* cellAt(const RecordingCanvas& canvas, int page, int column, int v,
                        int columns = 5) {
    // This has to equal the default surface of record(). A recording made with another resolution
    // or other offsets would not match the pixels computed here.
    const PrintInfo info = letterInfo(300, 300);
    const int x = comparativeColumnX(info, column, columns);
    // The whole offset is converted in one step: row 116 is 116 * 300 / 72 = 483 pixels below the
    // content top. The match is exact, so a position summed from separately rounded parts could
    // miss by a pixel.
    const int y = reportContent(info).top + mulDiv(v, 300, 72);
    for (const RecordedPage& p : canvas.pages())
        if (p.page == page)
            for (const Primitive& prim : p.primitives)
                if (prim.kind == Primitive::Kind::Text && prim.box.rect.left == x &&
                    prim.box.rect.top == y)
                    return &prim;
    return nullptr;
}

std::string textAt(const RecordingCanvas& canvas, int column, int v, int columns = 5) {
    const Primitive* p = cellAt(canvas, 1, column, v, columns);
    return p ? p->text : std::string("<none>");
}

TEST(ComparativeScores, MarksAgainstTruncatedCutoffsWhileTheParagraphUsesTheExactOnes) {
    FixedMetrics metrics;
    ComparativeInput in = verbalInput();
    in.scores[kSlotIR] = 80;     // equal to its cut-off
    in.scores[kSlotCNS] = 85.3;  // against 85.6: "Pass" in the table
    in.cutoffs[kSlotCNS] = 85.6;
    in.effortPassed = false;  // IR at its cut-off fails, and so does CNS 85.3 < 85.6
    const RecordingCanvas canvas = record(in, metrics);
    // Scores stand in row 116 and their marks in row 130, so the same column number finds both.
    EXPECT_EQ(textAt(canvas, 0, 116), "80.0");
    const Primitive* irMark = cellAt(canvas, 1, 0, 130);
    ASSERT_NE(irMark, nullptr);
    EXPECT_EQ(irMark->text, "(Fail)");
    EXPECT_EQ(irMark->box.color, (Color{255, 0, 0}));
    EXPECT_EQ(irMark->font, "body");
    const Primitive* cnsMark = cellAt(canvas, 1, 2, 130);
    ASSERT_NE(cnsMark, nullptr);
    EXPECT_EQ(cnsMark->text, "(Pass)");
    EXPECT_EQ(cnsMark->box.color, (Color{0, 128, 0}));
    // PA and FR are not effort columns.
    EXPECT_EQ(textAt(canvas, 3, 130), "<none>");
    // A "Yes" answer together with a failed effort makes the self-report inconsistent, so these
    // three words have to appear together.
    EXPECT_EQ(canvas.texts("failed").size(), 1u);
    EXPECT_EQ(canvas.texts("inconsistent").size(), 1u);
    EXPECT_EQ(canvas.texts("Yes.").size(), 1u);
    // The next mark is drawn black again.
    for (const Primitive* p : canvas.texts("92.0")) EXPECT_EQ(p->box.color, kBlack);
}

TEST(ComparativeScores, QwlMarksStarsAndTheWarningLine) {
    struct Case {
        const char* what;
        double qwlIR;
        const char* mark;
        Color color;
    };
    const Case cases[] = {
        {"90.0", 90.0, "(Pass)", {0, 128, 0}},
        {"89.9", 89.9, "(Caution)", {213, 132, 23}},
        {"82.5", 82.5, "(Fail)", {255, 0, 0}},
    };
    FixedMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComparativeInput in = verbalInput();
        in.hasQwl = true;
        in.qwl.ir = c.qwlIR;
        // The QWL marks depend on the QWL score itself and not on the test's cut-offs, so the same
        // mark is expected either way.
        for (bool cutoffs : {true, false}) {
            in.hasCutoffs = cutoffs;
            const RecordingCanvas canvas = record(in, metrics);
            // QWL adds two rows under the test's own marks: its scores at 144 and their marks at
            // 158.
            const Primitive* mark = cellAt(canvas, 1, 0, 158);
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->text, c.mark);
            EXPECT_EQ(mark->box.color, c.color);
        }
    }

    ComparativeInput in = verbalInput();
    in.hasQwl = true;
    in.qwl.dr = 95;  // against a DR of 90
    in.qwl.pa = 75;
    in.scores[kSlotPA] = -1;  // PA not given: its QWL score is never starred
    // A star needs a test score to exceed: 95 against 90 gets one, 75 against a missing PA does
    // not. Without cut-offs the star stays, but the warning line goes.
    for (bool cutoffs : {true, false}) {
        SCOPED_TRACE(cutoffs);
        in.hasCutoffs = cutoffs;
        const RecordingCanvas canvas = record(in, metrics);
        EXPECT_EQ(textAt(canvas, 1, 144), "95.0*");
        EXPECT_EQ(textAt(canvas, 3, 144), "75.0");
        EXPECT_EQ(textAt(canvas, 3, 116), "<none>");
        EXPECT_EQ(canvas.texts(kQwlWarning).size(), cutoffs ? 1u : 0u);
        EXPECT_EQ(canvas.texts("QWL:").size(), 1u);
    }
}

TEST(ComparativeGroups, MeansSdsAndZScoresOnlyWhereTheyExist) {
    FixedMetrics metrics;
    ComparativeInput in = verbalInput();
    // Each column starts with a mean of 80 and an SD of 10. The lines below then take one
    // ingredient of the Z-score from three of them: DR loses its mean, CNS its SD and FR its
    // score.
    ComparisonGroup g = group("Adults", 40, 80, 10);
    g.means[kSlotDR] = 0;  // no mean: no mean and no Z-score
    g.sds[kSlotCNS] = 0;   // no SD: no SD and no Z-score
    in.groups = {g};
    in.scores[kSlotFR] = -1;  // no score: no Z-score
    const RecordingCanvas canvas = record(in, metrics);
    // Box top at 154 + 20 = 174, first group at 190.
    ASSERT_EQ(canvas.texts("Adults (N=40)").size(), 1u);
    // Under the group's name come the mean at 204, the SD at 216 and the Z-score at 228.
    EXPECT_EQ(textAt(canvas, 0, 204), "80.0");
    EXPECT_EQ(textAt(canvas, 1, 204), "<none>");
    EXPECT_EQ(textAt(canvas, 2, 216), "<none>");
    // A zero SD removes the SD and the Z-score but leaves the mean, so nothing is divided by zero.
    EXPECT_EQ(textAt(canvas, 2, 204), "80.0");
    EXPECT_EQ(textAt(canvas, 0, 216), "10.0");
    EXPECT_EQ(textAt(canvas, 0, 228), "1.5");  // (95 - 80) / 10
    EXPECT_EQ(textAt(canvas, 1, 228), "<none>");
    EXPECT_EQ(textAt(canvas, 2, 228), "<none>");
    EXPECT_EQ(textAt(canvas, 3, 228), "-1.0");  // (70 - 80) / 10
    EXPECT_EQ(textAt(canvas, 4, 228), "<none>");
    // The paragraph follows the one-row table at 50 + 232 - 28.
    const auto opening = canvas.texts("This person ");
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(opening[0]->box.rect.top,
              reportContent(letterInfo(300, 300)).top + mulDiv(254, 300, 72));
}

TEST(ComparativeGeometry, WholeOffsetsFromTheContentTopAndColumnsFromThePrintableEdge) {
    FixedMetrics metrics;
    ComparativeInput in = verbalInput();
    // Switches to seven columns. DRA and DRV count as effort columns, so they are given scores
    // above 80 to earn marks.
    in.visual = true;
    in.scores[kSlotDRA] = 88;
    in.scores[kSlotDRV] = 87;
    // The offsets of 50 are there to expose a mix-up between the printable edge, from which
    // columns are measured, and the content edge.
    const PrintInfo info = letterInfo(300, 300, 50, 50);
    const RecordingCanvas canvas = record(in, metrics, info);
    const Rect content = reportContent(info);
    // MulDiv(300, 5, 7) = 214: seven columns from 642 to 1926 of the printable area.
    const char* labels[] = {"IR", "DR", "CNS", "DRA", "DRV", "PA", "FR"};
    for (int c = 0; c < 7; ++c) {
        const auto found = canvas.texts(labels[c]);
        ASSERT_EQ(found.size(), 1u) << labels[c];
        // The step is rounded before it is multiplied. Nine exact steps of 214.29 would put the
        // last column near 1929 instead of 1926.
        EXPECT_EQ(found[0]->box.rect.left, 214 * (c + 3));
        EXPECT_EQ(found[0]->box.rect.top, content.top + mulDiv(98, 300, 72));
    }
    // Five effort columns get marks, PA and FR none.
    EXPECT_EQ(canvas.texts("(Pass)").size(), 5u);
    // The box is 98 .. 98 + 46 points, widened by 5 pt and 2 pt; 144 is pt_y(144), not pt_y(98) +
    // pt_y(46).
    const Primitive* box = nullptr;
    // The first rectangle recorded is taken to be the score box, so drawing another one ahead of
    // it would break this lookup.
    for (const Primitive* p : canvas.all())
        if (p->kind == Primitive::Kind::Rect && !box) box = p;
    ASSERT_NE(box, nullptr);
    // At 300 dpi, 98 points are 408 pixels and 144 points are 600. The widening of 5 and 2 points
    // comes to 21 and 8 pixels.
    EXPECT_EQ(box->rect, (Rect{content.left - 21, content.top + 408 - 8, content.right + 21,
                               content.top + 600 + 8}));
    // At 300 x 600 dpi the vertical offsets take the vertical resolution.
    const PrintInfo tall = letterInfo(300, 600);
    const RecordingCanvas tallCanvas = record(in, metrics, tall);
    // The heading lies 78 points down: 78 * 600 / 72 = 650. Using the horizontal 300 dpi would
    // give 325.
    EXPECT_EQ(tallCanvas.texts("Patient Scores")[0]->box.rect.top, reportContent(tall).top + 650);
}

TEST(ComparativePages, TheParagraphAloneStandsAtTheGroupsTableTopAndNeedsCutoffsAndAnAnswer) {
    FixedMetrics metrics;
    const PrintInfo info = letterInfo(300, 300);
    // The two QWL rows of 14 points each move the paragraph down from 154 to 182.
    for (bool qwl : {true, false}) {
        SCOPED_TRACE(qwl);
        ComparativeInput in = verbalInput();
        in.hasQwl = qwl;
        in.qwl.pa = qwl ? 50 : -1;
        const RecordingCanvas canvas = record(in, metrics);
        ASSERT_EQ(canvas.pages().size(), 1u);
        const auto opening = canvas.texts("This person ");
        ASSERT_EQ(opening.size(), 1u);
        EXPECT_EQ(opening[0]->box.rect.top,
                  reportContent(info).top + mulDiv(qwl ? 182 : 154, 300, 72));
        // The key word follows the measured run in bold.
        const auto key = canvas.texts("passed");
        ASSERT_EQ(key.size(), 1u);
        EXPECT_EQ(key[0]->font, "bold");
        // "This person " has 12 characters and measures 120 pixels here. The bold word is a
        // separate piece of text and has to start where that run ends.
        EXPECT_EQ(key[0]->box.rect.left, reportContent(info).left + 120);
        EXPECT_TRUE(canvas.texts("Comparative Groups").empty());
    }
    // Each variant removes one condition for the paragraph. Without cut-offs the marks vanish with
    // it; without an answer the marks stay.
    for (int variant = 0; variant < 2; ++variant) {
        ComparativeInput in = verbalInput();
        if (variant == 0)
            in.hasCutoffs = false;
        else
            in.effortAnswer = 0;
        const RecordingCanvas canvas = record(in, metrics);
        EXPECT_TRUE(canvas.texts("This person ").empty());
        EXPECT_EQ(canvas.texts("(Pass)").empty(), variant == 0);
    }
}

TEST(ComparativePages, ThreePagesOfGroupsWarningAndNoteNumberedOneToThree) {
    EmMetrics metrics;
    ComparativeInput in = verbalInput();
    in.effortPassed = false;
    in.effortAnswer = 1;
    // Group i gets N = 10 + i, so "Group 7 (N=17)" identifies the last group. Eight groups still
    // leave room for the paragraph on page 1.
    for (int i = 0; i < 8; ++i)
        in.groups.push_back(group("Group " + std::to_string(i), 10 + i, 80, 10));
    ASSERT_EQ(in.plan().pages, 3);
    const RecordingCanvas canvas = record(in, metrics);
    // The page number, the patient line and the score table are repeated on each page, including
    // the two that carry only text below them.
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pageTexts(canvas, p, formatC("Page %d of 3", p)).size(), 1u);
        EXPECT_EQ(pageTexts(canvas, p, "Patient Scores").size(), 1u);
        EXPECT_EQ(pageTexts(canvas, p, "PATIENT: Doe, Jane").size(), 1u);
    }
    EXPECT_EQ(pageTexts(canvas, 1, "Group 7 (N=17)").size(), 1u);
    EXPECT_EQ(pageTexts(canvas, 1, "failed").size(), 1u);
    EXPECT_EQ(pageTexts(canvas, 2, kEffortWarningParagraphs[2]).size(), 1u);
    EXPECT_EQ(pageTexts(canvas, 3, kDementiaNote).size(), 1u);
    EXPECT_TRUE(pageTexts(canvas, 2, "Comparative Groups").empty());
}

TEST(ComparativePages, WarningAndNoteCarryTheirNumbersAndEndAboveTheContentBottomOnLetterAndA4) {
    std::string warning;
    // The newline keeps a needle from matching across the seam between two paragraphs.
    for (const char* p : kEffortWarningParagraphs) warning += std::string(p) + "\n";
    for (const char* needle :
         {"dementia", "simulators", "appendix", "objectively very easy", "30 dementia patients",
          "Dr. Tessaro", "85% (SD 11)", "40% (SD 21)", "45% (SD 20)", "criterion A", "criterion B",
          "at or below 85%", "(1)", "20 points", "(2)", "(3) PA - FR >= 50", "(4) IR - DR >= 15",
          "(5) IR or DR <= FR"})
        EXPECT_NE(warning.find(needle), std::string::npos) << needle;
    const std::string note = kDementiaNote;
    for (const char* needle :
         {"85% or lower", "20 points above", "PA is higher than FR", "higher than FR", "QWL",
          "NV-TORV", "symptom-report inventory", "independent data"})
        EXPECT_NE(note.find(needle), std::string::npos) << needle;

    EmMetrics metrics;
    ComparativeInput in = verbalInput();
    in.effortPassed = false;
    in.hasQwl = true;  // the lower start
    in.qwl.ir = 95;
    // Paper size, offsets and resolution all affect where the text wraps and ends, so the fit is
    // tried on three different surfaces.
    for (const PrintInfo& info :
         {letterInfo(300, 300, 50, 50), testing::a4Info(300, 50), letterInfo(600, 600)}) {
        const RecordingCanvas canvas = record(in, metrics, info);
        ASSERT_EQ(canvas.pages().size(), 3u);
        const Rect content = reportContent(info);
        const Font body = ReportFonts::forSurface(info.device.dpiX, info.device.dpiY).body;
        int paragraphs = 0;
        for (int p = 2; p <= 3; ++p)
            for (const RecordedPage& page : canvas.pages())
                if (page.page == p)
                    for (const Primitive& prim : page.primitives)
                        if (prim.kind == Primitive::Kind::Text && prim.box.wrap) {
                            ++paragraphs;
                            EXPECT_EQ(prim.font, "body");
                            // The height is the number of wrapped lines times the body line
                            // height. This catches a paragraph that starts on the page but runs
                            // past its bottom.
                            const int h =
                                static_cast<int>(prim.lines.size()) * metrics.lineHeight(body);
                            EXPECT_LE(prim.box.rect.top + h, content.bottom)
                                << prim.text.substr(0, 30);
                        }
        // Guards the loop itself: if no wrapped text were found, the bottom check would pass
        // without testing anything.
        EXPECT_EQ(paragraphs, 5);
    }
}

TEST(ComparativePrintJob, TitleAndPageRangeFromThePlan) {
    ComparativeInput in = verbalInput();
    in.effortPassed = false;
    // The supplier captures the input by reference and is asked again at each OnPreparePrinting,
    // so the later change of effortPassed reaches this same job.
    ComparativePrintJob job([&] { return std::optional<ComparativeInput>(in); });
    PrintInfo info = letterInfo(300, 300);
    job.OnPreparePrinting(info, nullptr);
    EXPECT_EQ(info.docName, "Doe, Jane");
    EXPECT_EQ(info.minPage, 1);
    // Without groups, a failed effort gives one page each for the paragraph, the warning and the
    // note. Once the effort passes, the paragraph's page is the only one left.
    EXPECT_EQ(info.maxPage, 3);
    EXPECT_TRUE(job.failedEffort());
    in.effortPassed = true;
    job.OnPreparePrinting(info, nullptr);
    EXPECT_EQ(info.maxPage, 1);
    EXPECT_FALSE(job.failedEffort());
}

}  // namespace
}  // namespace torv
