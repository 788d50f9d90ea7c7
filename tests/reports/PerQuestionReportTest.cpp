/*
 * Checks the per-question report from stored bytes to drawn page. Result records are written into
 * a temporary data folder, read back with readPerQuestionData, drawn on a recording canvas, and
 * compared with positions worked out here. World holds the folder and the context the reader
 * needs, so a test must write its records before it reads. Grid recomputes the table's geometry,
 * and cell uses it to turn a column and row into the texts drawn there. VisualTest supplies a
 * picture test whose times differ at each index, so a trial read from the wrong place changes the
 * output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "administration/ContentTestSupport.h"
#include "administration/VerbalListFixture.h"
#include "platform/Numbers.h"
#include "records/TestRecord.h"
#include "reports/PerQuestionReport.h"
#include "reports/ReportTestSupport.h"

namespace torv {
namespace {

using testing::FixedMetrics;
using testing::le32;
using testing::letterInfo;

constexpr int kVerbal = 7;
constexpr int kVisual = 8;
constexpr int kPictures = 6;
// The id is also the record's position in a result file. Being above zero, it makes the reader
// skip three empty records before it finds the data.
constexpr int kTestId = 3;

// Each mark is a single character, so it measures 10 units with the default FixedMetrics. The
// centring sums in the tests rely on that width.
const std::string kCheck = "\xFC";
const std::string kCross = "\xFB";

// A data folder with a verbal version of four pairs and a picture version of six.
struct World {
    // The members are constructed before this body runs, so the catalog receives the folder's path
    // while the folder still lacks the version list written here.
    World() {
        testing::writeVerbalVersion(dir, kVerbal, 4);
        dir.write("Pics.pl", testing::pictureListFile(kPictures));
        dir.write("wls.dat", testing::versionLines(kVerbal, "English", "Verbal.wl") +
                                 testing::versionLines(kVisual, "English Visual", "Pics.pl"));
        // The context stores the addresses of this object's own ui and catalog. A World must
        // therefore stay in place, and outlive each read made through its context.
        context.env.dataFolder = dir.folder();
        context.env.ui = &ui;
        context.catalog = &catalog;
    }

    // Record `kTestId` of a result file: id, extra value, then `payload`.
    void record(const std::string& suffix, int size, const std::string& payload) const {
        // Records lie at id times size: with 28-byte records, id 3 starts at byte 84, after three
        // zeroed records.
        std::string bytes(static_cast<std::size_t>(kTestId * size), '\0');
        std::string rec = le32(kTestId) + le32(0) + payload;
        // Pads a short payload with zeros and cuts a long one. Id and extra value take 8 bytes,
        // which leaves 20 codes in a record of 28, 50 codes in 58, 20 answers of 50 bytes in 1008,
        // and 80 slots of 32 bytes in 2568.
        rec.resize(static_cast<std::size_t>(size), '\0');
        dir.write("TORV" + suffix, bytes + rec);
    }
    // A time record has the id but no extra value, then one 32-bit time per response: 84 bytes for
    // 20 responses, 204 for 50. The count must match the file kind, because it also sets where
    // record 3 begins.
    void times(const std::string& suffix, int responses,
               const std::vector<std::int32_t>& ms) const {
        std::string bytes(static_cast<std::size_t>(kTestId * (4 + 4 * responses)), '\0');
        bytes += le32(kTestId);
        // Responses beyond the end of the list get 0, which the report treats as not timed. An
        // empty list thus gives a record that is present but holds no times.
        for (int p = 0; p < responses; ++p)
            bytes += le32(p < static_cast<int>(ms.size()) ? ms[static_cast<std::size_t>(p)] : 0);
        dir.write("TORV" + suffix, bytes);
    }
    // One byte per response. 0 is a right answer and is drawn as a check; the nonzero codes used
    // here, 1 and 2, are drawn as crosses.
    static std::string codes(const std::vector<int>& c) {
        std::string s;
        for (int v : c) s.push_back(static_cast<char>(v));
        return s;
    }
    // Free-recall slots: (count, word, not on the list).
    struct Slot {
        int count;
        std::string word;
        bool intrusion;
    };
    static std::string slots(const std::vector<Slot>& list) {
        std::string s;
        for (const Slot& slot : list) {
            // A slot is 32 bytes: the count in byte 0, the word from byte 1, the intrusion flag in
            // byte 31. A word may have at most 30 characters, or it runs into the flag; the
            // longest used here has 28.
            std::string b(32, '\0');
            b[0] = static_cast<char>(slot.count);
            b.replace(1, slot.word.size(), slot.word);
            b[31] = slot.intrusion ? 1 : 0;
            s += b;
        }
        return s;
    }
    static std::string responses(const std::vector<std::string>& list) {
        std::string s;
        for (const std::string& r : list) {
            std::string field = r;
            // Fields are exactly 50 bytes, zero-filled. A longer answer loses its tail and has no
            // closing zero, as happens to the 54-character answer in the free-recall test.
            field.resize(50, '\0');
            s += field;
        }
        return s;
    }

    // The section count says how far the test got, independently of which records exist in the
    // folder. Tests can therefore claim a completed section and leave its record out.
    TestRecord test(int version, int sections) const {
        TestRecord t;
        t.testId = kTestId;
        t.versionId = version;
        t.sectionsCompleted = sections;
        t.valid = true;
        t.mode = 2;
        return t;
    }

    // Must stay ahead of the catalog, whose initializer asks this member for the folder; members
    // are constructed in the order they are declared.
    testing::TempDir dir;
    testing::ScriptedUi ui;
    VersionCatalog catalog{dir.folder(), nullptr};
    SectionContext context;
};

// The grid's geometry, computed here from the page as the report lays it out.
struct Grid {
    // Horizontal distances use dpiX and vertical ones dpiY, so a page with unequal resolutions
    // exposes a mix-up of the two. The columns argument leaves out the item numbers: 5 for a
    // verbal version, 7 for a picture version.
    Grid(const PrintInfo& info, int columns, int items) {
        const Rect content = reportContent(info);
        const int dx = info.device.dpiX, dy = info.device.dpiY;
        L = content.left + mulDiv(54, dx, 72);
        R = content.right - mulDiv(54, dx, 72);
        T = content.top + mulDiv(84, dy, 72);
        W = R - L;
        // The width is counted in half columns, with the item numbers as one more column. Five
        // columns give 12 halves, so centres fall on the odd twelfths.
        i = 2 * (columns + 1);
        rowTop = T + mulDiv(18, dy, 72);
        // Each item takes two rows of 12 pt, hence 24 pt an item. Four items make a frame of 118
        // pt.
        frameBottom = T + mulDiv(24 * items + 22, dy, 72);
        this->dy = dy;
    }
    // Centre of a column: half a column in from the left, then whole steps. With W = 1200 and i =
    // 12, column 0 is at L + 100 and column 1 at L + 300.
    int x(int column) const {
        return L + mulDiv(W, 1, i) + column * mulDiv(W, 2, i);
    }  // 0: item numbers
    // Scales the whole distance at once, so rounding does not add up from row to row. At 300 dpi
    // the rows are 50 px apart.
    int row(int r) const { return rowTop + mulDiv(12 * r, dy, 72); }
    int L, R, T, W, i, rowTop, frameBottom, dy;
};

// Draws one page from data already read. Apart from the name, the header texts keep their
// defaults, since these tests look at the table and what lies below it.
RecordingCanvas draw(const PerQuestionData& data, TextMetrics& metrics,
                     const PrintInfo& info = letterInfo(300, 300)) {
    PerQuestionInput input;
    input.header.fullName = "Roe, Sam";
    input.data = data;
    return testing::recordPages(info, metrics, 1,
                                [&](Canvas& c, const ReportFonts& f, const PrintInfo& i) {
                                    drawPerQuestionPage(c, f, i, input);
                                });
}

// The texts of one cell, in drawing order: those on the row's top whose left
// edge lies within half a column of its x.
std::vector<std::string> cell(const RecordingCanvas& canvas, const Grid& g, int column, int row) {
    std::vector<std::string> out;
    // The window runs from half a column left of the centre up to, but not including, half a
    // column right, so neighbouring columns do not share a text. Centred text is found as long as
    // it is no wider than the column step. The top must match to the pixel.
    const int half = mulDiv(g.W, 1, g.i);
    for (const Primitive* p : canvas.all())
        if (p->kind == Primitive::Kind::Text && p->box.rect.top == g.row(row) &&
            p->box.rect.left >= g.x(column) - half && p->box.rect.left < g.x(column) + half)
            out.push_back(p->text);
    return out;
}

using Cell = std::vector<std::string>;

TEST(PerQuestionVerbal, TwoSectionsGiveIrDrAndCnsWithoutTimesIntrusionsOrResponseTimes) {
    World w;
    // Two codes per pair, so four pairs fill eight rows. The other twelve codes of the record stay
    // zero and must not appear.
    w.record("-ir.dat", 28, World::codes({0, 1, 0, 0, 2, 0, 0, 1}));
    w.record("-dr.dat", 28, World::codes({0, 0, 1, 0, 1, 0, 0, 1}));
    const PerQuestionData data = readPerQuestionData(w.test(kVerbal, 2), w.context);
    EXPECT_FALSE(data.visual);
    EXPECT_EQ(data.items, 4);
    FixedMetrics metrics;
    const RecordingCanvas canvas = draw(data, metrics);
    const Grid g(letterInfo(300, 300), 5, 4);
    EXPECT_EQ(cell(canvas, g, 0, 7), Cell{"8"});
    EXPECT_EQ(cell(canvas, g, 1, 0), Cell{kCheck});
    EXPECT_EQ(cell(canvas, g, 1, 1), Cell{kCross});
    EXPECT_EQ(cell(canvas, g, 2, 2), Cell{kCross});
    // CNS: agreement of the stored codes; 2 against 1 is a cross, 1 against 1 a check.
    EXPECT_EQ(cell(canvas, g, 3, 0), Cell{kCheck});
    EXPECT_EQ(cell(canvas, g, 3, 1), Cell{kCross});
    // Both answers are wrong here, yet the codes 2 and 1 differ, so consistency compares the codes
    // and not merely right against wrong.
    EXPECT_EQ(cell(canvas, g, 3, 4), Cell{kCross});
    EXPECT_EQ(cell(canvas, g, 3, 7), Cell{kCheck});
    for (int r = 0; r < 8; ++r) {
        EXPECT_TRUE(cell(canvas, g, 4, r).empty());
        EXPECT_TRUE(cell(canvas, g, 5, r).empty());
    }
    // Scans the whole page rather than known positions, so stray text anywhere fails. " (" opens a
    // time suffix, and leaving the first letter off "ntrusions" matches it with or without a
    // capital.
    for (const Primitive* p : canvas.all()) {
        if (p->kind != Primitive::Kind::Text) continue;
        EXPECT_EQ(p->text.find(" ("), std::string::npos) << p->text;
        EXPECT_EQ(p->text.find("ntrusions"), std::string::npos) << p->text;
        EXPECT_EQ(p->text.find("Response"), std::string::npos) << p->text;
    }
    // The labels are centred at L + MulDiv(W, 2j + 1, i) in bold.
    const auto cns = canvas.texts("CNS");
    ASSERT_EQ(cns.size(), 1u);
    EXPECT_EQ(cns[0]->font, "bold");
    // Column 3 has its centre at 2 x 3 + 1 = 7 twelfths of the width. "CNS" is 30 units wide, so
    // its left edge lies 15 before that.
    EXPECT_EQ(cns[0]->box.rect.left, g.L + mulDiv(g.W, 7, 12) - 15);
    EXPECT_EQ(cns[0]->box.rect.top, g.T);
}

TEST(PerQuestionVerbal, PairedAssociatesAndFreeRecallCellsAndNoIntrusions) {
    World w;
    w.record("-ir.dat", 28, World::codes({0, 0, 0, 0, 0, 0, 0, 0}));
    w.record("-dr.dat", 28, World::codes({0, 0, 0, 0, 0, 0, 0, 0}));
    // Item 1 right in another case, item 2 a long wrong answer, item 3 unanswered.
    const std::string longAnswer = "SOMETHING ELSE ENTIRELY, AND MUCH LONGER THAN A COLUMN";
    w.record("-pa.dat", 1008, World::responses({"harbor", longAnswer, "MEADOWS", ""}));
    // Slots 0 to 3 hold the pairs' first words and 4 to 7 their second words, so row 2k shows slot
    // k and row 2k + 1 shows slot k + 4. Row 3, for example, is slot 5, with a count of 0 and so a
    // cross. No slot is flagged as an intrusion.
    w.record("-fr.dat", 2568,
             World::slots({{1, "LANTERN", false},
                           {2, "PEBBLE", false},
                           {0, "VIOLIN", false},
                           {1, "CANDLE", false},
                           {1, "HARBOR", false},
                           {0, "ORCHARD", false},
                           {3, "MEADOW", false},
                           {0, "", false}}));
    const PerQuestionData data = readPerQuestionData(w.test(kVerbal, 5), w.context);
    FixedMetrics metrics;
    const RecordingCanvas canvas = draw(data, metrics);
    const Grid g(letterInfo(300, 300), 5, 4);
    EXPECT_EQ(cell(canvas, g, 4, 1), Cell{kCheck});
    // One letter more than the list's MEADOW is a wrong answer, and a wrong answer is printed as
    // given instead of a cross.
    EXPECT_EQ(cell(canvas, g, 4, 5), Cell{"MEADOWS"});
    // Paired answers belong to the second word of a pair, so the even rows of this column stay
    // blank.
    EXPECT_TRUE(cell(canvas, g, 4, 0).empty());
    EXPECT_TRUE(cell(canvas, g, 4, 7).empty());  // no answer: nothing
    // The long answer is cut with an ellipsis to the column step and stays clear of the FR marks.
    const Cell cut = cell(canvas, g, 4, 3);
    ASSERT_EQ(cut.size(), 1u);
    // The ellipsis is a single byte and counts as one character in the widths below.
    EXPECT_EQ(cut[0].back(), '\x85');
    EXPECT_EQ(longAnswer.rfind(cut[0].substr(0, cut[0].size() - 1), 0), 0u);
    const int step = mulDiv(g.W, 2, g.i);
    // Together the two limits demand the longest cut that fits: the text with its ellipsis is
    // within the step, and one more character would pass it.
    EXPECT_LE(static_cast<int>(cut[0].size()) * 10, step);
    EXPECT_GT((static_cast<int>(cut[0].size()) + 1) * 10, step);
    for (const Primitive* p : canvas.texts(cut[0]))
        EXPECT_LE(p->box.rect.left + 10 * static_cast<int>(cut[0].size()), g.x(5) - 5);
    // FR: first words in the even rows, second words in the odd rows; a word named twice has " x2".
    EXPECT_EQ(cell(canvas, g, 5, 0), Cell{kCheck});
    EXPECT_EQ(cell(canvas, g, 5, 1), Cell{kCheck});
    EXPECT_EQ(cell(canvas, g, 5, 2), (Cell{kCheck, " x2"}));
    EXPECT_EQ(cell(canvas, g, 5, 3), Cell{kCross});
    EXPECT_EQ(cell(canvas, g, 5, 4), Cell{kCross});
    EXPECT_EQ(cell(canvas, g, 5, 5), (Cell{kCheck, " x3"}));
    // The mark and its suffix centred together: mark at x - (ws + wm)/2, suffix at x - (ws - wm)/2.
    for (const Primitive* p : canvas.texts(" x2"))
        EXPECT_EQ(p->box.rect.left, g.x(5) - (30 - 10) / 2);
    const auto none = canvas.texts(kNoIntrusions);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0]->box.rect.left, g.L);
    EXPECT_EQ(none[0]->box.rect.top, g.frameBottom + mulDiv(10, 300, 72));
    EXPECT_TRUE(canvas.texts(kIntrusionsTitle).empty());
}

TEST(PerQuestionVerbal, ACompletedSectionWithoutItsRecordLeavesItsColumnEmpty) {
    World w;
    // Zero means right, so a missing record mistaken for zeros would show up below as a column of
    // checks. Only the IR record is there to be drawn.
    w.record("-ir.dat", 28, World::codes({0, 0, 0, 0, 0, 0, 0, 0}));
    // DR, PA and FR completed, none of their records stored.
    const PerQuestionData data = readPerQuestionData(w.test(kVerbal, 4), w.context);
    EXPECT_TRUE(data.ir.present);
    EXPECT_FALSE(data.dr.present);
    EXPECT_FALSE(data.paPresent);
    EXPECT_FALSE(data.frPresent);
    FixedMetrics metrics;
    const RecordingCanvas canvas = draw(data, metrics);
    const Grid g(letterInfo(300, 300), 5, 4);
    for (int column = 2; column <= 5; ++column)
        for (int r = 0; r < 8; ++r)
            EXPECT_TRUE(cell(canvas, g, column, r).empty()) << column << " " << r;
    // Without a free-recall record nothing is known about intrusions, so the page must not claim
    // there were none.
    EXPECT_TRUE(canvas.texts(kNoIntrusions).empty());
}

// A picture test of six items: VIR and VDR with distinct times at every index.
struct VisualTest {
    // Steps of a whole second give each index its own printed time: index 12 is 22070 ms and index
    // 24 is 34070 ms.
    static std::int32_t vdrTime(int p) { return 10070 + 1000 * p; }
    explicit VisualTest(World& w, int sections = 5) {
        std::vector<int> vir(20, 0), vdr(50, 0);
        std::vector<std::int32_t> virMs(20), vdrMs(50);
        for (int p = 0; p < 20; ++p) virMs[static_cast<std::size_t>(p)] = 1030 + 100 * p;
        // The only wrong IR answer. Its time of 1130 ms alone makes up the IR incorrect mean.
        vir[1] = 1;
        virMs[0] = 1234;
        virMs[2] = 0;  // not timed: left out of the IR means
        for (int p = 0; p < 50; ++p) {
            vdrMs[static_cast<std::size_t>(p)] = vdrTime(p);
            // Every third trial is wrong, so each block of the record holds both right and wrong
            // answers.
            vdr[static_cast<std::size_t>(p)] = p % 3 == 0 ? 1 : 0;
        }
        w.record("-vir.dat", 28, World::codes(vir));
        w.times("-vir-rt.dat", 20, virMs);
        w.record("-vdr.dat", 58, World::codes(vdr));
        w.times("-vdr-rt.dat", 50, vdrMs);
        // A header followed by zeros: the section has its record, but no question was answered.
        w.record("-vpa.dat", 1008, World::responses({}));
        test = w.test(kVisual, sections);
    }
    TestRecord test;
};

TEST(PerQuestionVisual, TimesArchetypesFromTwoNAndVariationsFromFourN) {
    World w;
    const VisualTest v(w, 2);
    const PerQuestionData data = readPerQuestionData(v.test, w.context);
    ASSERT_TRUE(data.visual);
    ASSERT_EQ(data.items, kPictures);
    FixedMetrics metrics;
    const RecordingCanvas canvas = draw(data, metrics);
    const Grid g(letterInfo(300, 300), 7, kPictures);
    // 50 ms are added before rounding to one decimal: 1234 ms becomes 1.284 and prints as 1.3,
    // where plain rounding would print 1.2.
    EXPECT_EQ(timeSuffix(1234), " (1.3s)");
    EXPECT_EQ(cell(canvas, g, 1, 0), (Cell{kCheck, " (1.3s)"}));
    EXPECT_EQ(cell(canvas, g, 1, 1), (Cell{kCross, " (1.2s)"}));
    EXPECT_EQ(cell(canvas, g, 2, 0), (Cell{kCross, " (10.1s)"}));
    // DRA row 0 is VDR index 12, DRV row 1 index 24 (not the 20 and 40 of a ten-item list).
    EXPECT_EQ(cell(canvas, g, 4, 0), (Cell{kCross, " (22.1s)"}));
    // With six items the DR trials take indices 0 to 11, DRA 12 to 23 and DRV 24 to 29. The last
    // DRA row is therefore index 23, or 33070 ms.
    EXPECT_EQ(cell(canvas, g, 4, 11), (Cell{kCheck, " (33.1s)"}));
    EXPECT_TRUE(cell(canvas, g, 5, 0).empty());
    // DRV has one trial per item, placed in the item's second row: row 1 is index 24 and row 11 is
    // index 29. The even rows stay empty.
    EXPECT_EQ(cell(canvas, g, 5, 1), (Cell{kCross, " (34.1s)"}));
    EXPECT_EQ(cell(canvas, g, 5, 11), (Cell{kCheck, " (39.1s)"}));
    EXPECT_TRUE(cell(canvas, g, 5, 12).empty());
    // The CNS column shows agreement without times.
    EXPECT_EQ(cell(canvas, g, 3, 0), Cell{kCross});

    // Means of the VDR trials at these indices, x 0.001 + 0.05.
    auto mean = [](const std::vector<int>& indices) {
        double sum = 0;
        for (int p : indices) sum += VisualTest::vdrTime(p);
        return sum / static_cast<double>(indices.size()) * 0.001 + 0.05;
    };
    const std::vector<std::string> expected = {
        // IR right: 0 and 3..11 (2 is untimed): (1234 + 9 x 1030 + 100 x (3 + ... + 11)) / 10.
        formatC("IR Correct Responses: %.1f seconds (10 responses)",
                (1234 + 9270 + 6300) / 10.0 * 0.001 + 0.05),
        "IR Incorrect Responses: 1.2 seconds (1 responses)",
        formatC("DR Correct Responses: %.1f seconds (8 responses)",
                mean({1, 2, 4, 5, 7, 8, 10, 11})),
        formatC("DR Incorrect Responses: %.1f seconds (4 responses)", mean({0, 3, 6, 9})),
        formatC("DRA Correct Responses: %.1f seconds (8 responses)",
                mean({13, 14, 16, 17, 19, 20, 22, 23})),
        formatC("DRA Incorrect Responses: %.1f seconds (4 responses)", mean({12, 15, 18, 21})),
        formatC("DRV Correct Responses: %.1f seconds (4 responses)", mean({25, 26, 28, 29})),
        formatC("DRV Incorrect Responses: %.1f seconds (2 responses)", mean({24, 27})),
    };
    EXPECT_EQ(responseTimeLines(data), expected);
    const auto title = canvas.texts("Response Times:");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0]->box.rect.top, g.frameBottom + mulDiv(48, 300, 72));
    // The eighth line is the last, so the spacing of the whole block is checked through it. No
    // free recall was completed, and the block starts at its fixed 48 pt below the frame.
    EXPECT_EQ(canvas.texts(expected[7])[0]->box.rect.top,
              title[0]->box.rect.top + 8 * mulDiv(12, 300, 72));
}

TEST(PerQuestionVisual, ResponseTimeLinesSayNotRecordedAndStopAfterIrForOneSection) {
    World w;
    // Twelve right answers without a single time: the line says "Not recorded" rather than giving
    // a mean of zero. DR was not completed, so its lines are left out altogether.
    w.record("-vir.dat", 28, World::codes(std::vector<int>(12, 0)));
    w.times("-vir-rt.dat", 20, {});  // every time zero
    const PerQuestionData data = readPerQuestionData(w.test(kVisual, 1), w.context);
    EXPECT_EQ(responseTimeLines(data),
              (std::vector<std::string>{"IR Correct Responses: Not recorded",
                                        "IR Incorrect Responses: Not recorded"}));
}

TEST(PerQuestionVisual, ALongIntrusionListWrapsAtTheFrameAndPushesTheResponseTimesDown) {
    World w;
    const VisualTest v(w);
    // The twelve list words come first, since intrusions follow them in the record. Together they
    // fill 24 slots, four for each of the six items.
    std::vector<World::Slot> slots(2 * kPictures, World::Slot{1, "", false});
    // Four entries per item hold twelve intrusions; at 25 px a character two fit on a line.
    const int intrusions = 12;
    for (int k = 0; k < intrusions; ++k)
        slots.push_back(
            {k % 4 == 0 ? 2 : 1, "INTRUDER-WITH-A-LONG-NAME-" + std::to_string(k), true});
    w.record("-vfr.dat", 2568, World::slots(slots));
    const PerQuestionData data = readPerQuestionData(v.test, w.context);
    const int cw = 25;
    FixedMetrics metrics(cw);
    // Both pages have the same horizontal resolution, so the line breaks agree and only the
    // vertical distances change.
    for (const PrintInfo& info : {letterInfo(300, 300), letterInfo(300, 600)}) {
        const RecordingCanvas canvas = draw(data, metrics, info);
        const Grid g(info, 7, kPictures);
        const int dy = info.device.dpiY;
        const auto title = canvas.texts(kIntrusionsTitle);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0]->box.rect.top, g.frameBottom + mulDiv(10, dy, 72));
        // Pieces flow from L, each line pt_y(12) below the last, none past the frame's right edge.
        std::vector<const Primitive*> pieces;
        for (const Primitive* p : canvas.all())
            if (p->kind == Primitive::Kind::Text && p->text.rfind("INTRUDER", 0) == 0)
                pieces.push_back(p);
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(intrusions));
        // The count suffix and the separator belong to the piece and to its width: 32 characters,
        // or 800 px. The last piece has no separator.
        EXPECT_EQ(pieces[0]->text, "INTRUDER-WITH-A-LONG-NAME-0 x2, ");
        EXPECT_EQ(pieces[1]->text, "INTRUDER-WITH-A-LONG-NAME-1, ");
        EXPECT_EQ(pieces.back()->text, "INTRUDER-WITH-A-LONG-NAME-11");
        int lines = 1, x = g.L, y = title[0]->box.rect.top + mulDiv(12, dy, 72);
        for (const Primitive* p : pieces) {
            const int width = cw * static_cast<int>(p->text.size());
            // A piece already at the left edge is never moved down, so one wider than the frame
            // would not cause an empty line.
            if (x > g.L && x + width > g.R) {
                x = g.L;
                y += mulDiv(12, dy, 72);
                ++lines;
            }
            EXPECT_EQ(p->box.rect.left, x);
            EXPECT_EQ(p->box.rect.top, y);
            EXPECT_LE(p->box.rect.left + width, g.R);
            x += width;
        }
        // The fifth line starts 70 pt below the frame, past the 48 pt where the response times
        // otherwise begin. With fewer lines the push downwards might go untested.
        EXPECT_GE(lines, 5);
        // Below the last line, not over it.
        const auto times = canvas.texts("Response Times:");
        ASSERT_EQ(times.size(), 1u);
        EXPECT_EQ(times[0]->box.rect.top, y + mulDiv(14, dy, 72));
    }
}

TEST(PerQuestionGeometry, VerticalDistancesTakeTheVerticalResolution) {
    World w;
    w.record("-ir.dat", 28, World::codes({0, 0, 0, 0, 0, 0, 0, 0}));
    const PerQuestionData data = readPerQuestionData(w.test(kVerbal, 1), w.context);
    FixedMetrics metrics;
    // Unequal resolutions are the point here: a vertical distance scaled with dpiX would come out
    // half as long.
    const PrintInfo info = letterInfo(300, 600);
    const RecordingCanvas canvas = draw(data, metrics, info);
    const Grid g(info, 5, 4);
    std::vector<Point> ruleStarts;
    const Primitive* frame = nullptr;
    for (const Primitive* p : canvas.all()) {
        if (p->kind == Primitive::Kind::Line) ruleStarts.push_back(p->points.front());
        if (p->kind == Primitive::Kind::Rect) frame = p;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->rect, (Rect{g.L, g.T, g.R, g.T + mulDiv(24 * 4 + 22, 600, 72)}));
    // Rules 14 and 16 pt below the top (117 and 133 px at 600 dpi, not the 58 and 67 of 300).
    EXPECT_EQ(ruleStarts, (std::vector<Point>{{g.L, g.T + 117}, {g.L, g.T + 133}}));
    EXPECT_EQ(cell(canvas, g, 0, 0), Cell{"1"});
    EXPECT_EQ(g.row(0), g.T + 150);
    EXPECT_EQ(cell(canvas, g, 1, 7), Cell{kCheck});
}

TEST(PerQuestionPrintJob, OnePageTitledWithThePatient) {
    PerQuestionPrintJob job([] {
        PerQuestionInput in;
        in.header.fullName = "Roe, Sam";
        return std::optional<PerQuestionInput>(in);
    });
    PrintInfo info = letterInfo(300, 300);
    // A value the job has to overwrite, so the check for one page cannot pass by chance.
    info.maxPage = 7;
    job.OnPreparePrinting(info, nullptr);
    EXPECT_EQ(info.docName, "Roe, Sam");
    EXPECT_EQ(info.minPage, 1);
    EXPECT_EQ(info.maxPage, 1);
}

}  // namespace
}  // namespace torv
