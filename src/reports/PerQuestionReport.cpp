/*
 * Collects one test's answers from its section records into PerQuestionData and draws them as a
 * one-page grid. readPerQuestionData picks the section classes of the test's edition and pads
 * short records, so the drawing code can rely on column lengths. PageDrawer then places header,
 * grid and footer; its grid() fixes the row origin that the mark helpers use and passes the free
 * space below the frame on to the intrusions and response times. The print job asks its source for
 * the data once for the document name and again for the page.
 */
#include "reports/PerQuestionReport.h"

#include <algorithm>

#include "administration/FreeRecallSection.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/TestRecordContent.h"
#include "administration/VisualFreeRecallSection.h"
#include "administration/VisualPairedAssociatesSection.h"
#include "administration/VisualRecognitionSection.h"
#include "platform/Numbers.h"
#include "records/TestRecord.h"

namespace torv {

namespace {

// The result has count elements whatever the length of v. Taking 4 from position 8 of a 10-element
// vector gives two real values and two default ones, which means 0 for times and an empty string
// for responses.
template <class T>
std::vector<T> slice(const std::vector<T>& v, int from, int count) {
    std::vector<T> out;
    for (int i = from; i < from + count; ++i)
        out.push_back(i >= 0 && static_cast<std::size_t>(i) < v.size()
                          ? v[static_cast<std::size_t>(i)]
                          : T{});
    return out;
}

// codes and times are padded separately: a missing code becomes 2 and a missing time 0. A null
// times pointer leaves c.times empty, and the drawing code then prints no time after the marks.
TrialColumn column(const std::vector<unsigned char>& codes, const std::vector<std::int32_t>* times,
                   int from, int count) {
    TrialColumn c;
    c.present = true;
    // A position the record lacks counts as not answered.
    c.codes.assign(static_cast<std::size_t>(count), 2);
    for (int i = 0; i < count; ++i)
        if (static_cast<std::size_t>(from + i) < codes.size())
            c.codes[static_cast<std::size_t>(i)] = codes[static_cast<std::size_t>(from + i)];
    if (times) c.times = slice(*times, from, count);
    return c;
}

// Takes the verbal base class, so the non-verbal section is read through the same code.
// paResponses and paRight both get one element per item, and d stays untouched if the record does
// not load.
void readPairedAssociates(PairedAssociatesSection& pa, int items, PerQuestionData& d) {
    if (!pa.load()) return;
    d.paPresent = true;
    d.paResponses = slice(pa.responses(), 0, items);
    for (int k = 0; k < items; ++k) d.paRight.push_back(pa.answeredRight(k));
}

// The slots are taken whole rather than cut to the item count, because their four groups are found
// later from the vector's own length.
void readFreeRecall(FreeRecallSection& fr, PerQuestionData& d) {
    if (!fr.load()) return;
    d.frPresent = true;
    d.frSlots = fr.tallySlots();
}

}  // namespace

// sections and items are set even when no record loads, so the grid still has its rows. Without a
// catalog the test is read as verbal.
PerQuestionData readPerQuestionData(const TestRecord& test, const SectionContext& context) {
    PerQuestionData d;
    d.sections = test.sectionsCompleted;
    d.visual = context.catalog && IsVisual(test, *context.catalog);
    const std::int32_t id = test.testId, version = test.versionId;
    if (d.visual) {
        VisualImmediateRecognitionSection ir(context, id, version);
        VisualDelayedRecognitionSection dr(context, id, version);
        const int m = ir.itemCount();
        d.items = m;
        if (d.sections >= 1 && ir.load()) d.ir = column(ir.responses(), &ir.times(), 0, 2 * m);
        if (d.sections >= 2 && dr.load()) {
            d.dr = column(dr.responses(), &dr.times(), 0, 2 * m);
            // The delayed record holds DR, DRA and DRV one after the other, each sized for the
            // full list. The starts therefore come from the section and not from m: with 10 items
            // of which 8 are usable, DR is read from 0, DRA from 20 and DRV from 40.
            d.dra = column(dr.responses(), &dr.times(), dr.recognitionEnd(), 2 * m);
            d.drv = column(dr.responses(), &dr.times(), dr.archetypesEnd(), m);
        }
        if (d.sections >= 3) {
            VisualPairedAssociatesSection pa(context, id, version);
            readPairedAssociates(pa, m, d);
        }
        if (d.sections >= 4) {
            VisualFreeRecallSection fr(context, id, version);
            readFreeRecall(fr, d);
        }
    } else {
        ImmediateRecognitionSection ir(context, id, version);
        DelayedRecognitionSection dr(context, id, version);
        const int m = ir.itemCount();
        d.items = m;
        // The verbal edition passes no times, which is also why responseTimeLines() has nothing to
        // say about it.
        if (d.sections >= 1 && ir.load()) d.ir = column(ir.responses(), nullptr, 0, 2 * m);
        if (d.sections >= 2 && dr.load()) d.dr = column(dr.responses(), nullptr, 0, 2 * m);
        if (d.sections >= 3) {
            PairedAssociatesSection pa(context, id, version);
            readPairedAssociates(pa, m, d);
        }
        if (d.sections >= 4) {
            FreeRecallSection fr(context, id, version);
            readFreeRecall(fr, d);
        }
    }
    return d;
}

// Adding 0.05 before rounding to one decimal moves the figure towards the next tenth: 1210 ms
// becomes 1.26 and prints as 1.3.
std::string timeSuffix(std::int32_t ms) { return formatC(" (%0.1fs)", ms * 0.001 + 0.05); }

namespace {

// Sum in milliseconds; timeLine() divides and converts. A count of 0 means that nothing matched.
struct Average {
    double sum = 0;
    int count = 0;
};

// Averages either the right answers (code 0) or all the others, unanswered ones included. For
// codes 0, 2, 0 with times 1000, 500, 0, the right answers give 1000 over 1 with skipZero and 1000
// over 2 without it.
Average average(const TrialColumn& c, bool correct, bool skipZero) {
    Average a;
    for (std::size_t i = 0; i < c.codes.size() && i < c.times.size(); ++i) {
        if ((c.codes[i] == 0) != correct) continue;
        if (skipZero && c.times[i] == 0) continue;
        a.sum += c.times[i];
        ++a.count;
    }
    return a;
}

// The early return also keeps the division away from a zero count. A sum of 2460 over 2 answers
// gives 1.23 + 0.05, printed as 1.3 seconds.
std::string timeLine(const char* label, const Average& a) {
    if (a.count == 0) return formatC("%s Responses: Not recorded", label);
    return formatC("%s Responses: %.1f seconds (%d responses)", label,
                   a.sum / a.count * 0.001 + 0.05, a.count);
}

}  // namespace

// Gives no lines for a verbal or unstarted test, two after IR and eight from DR on. A column that
// was not read has no codes, so its lines say "Not recorded". Zero times are skipped for IR and DR
// but counted for DRA and DRV.
std::vector<std::string> responseTimeLines(const PerQuestionData& d) {
    std::vector<std::string> lines;
    if (!d.visual || d.sections < 1) return lines;
    lines.push_back(timeLine("IR Correct", average(d.ir, true, true)));
    lines.push_back(timeLine("IR Incorrect", average(d.ir, false, true)));
    if (d.sections >= 2) {
        lines.push_back(timeLine("DR Correct", average(d.dr, true, true)));
        lines.push_back(timeLine("DR Incorrect", average(d.dr, false, true)));
        lines.push_back(timeLine("DRA Correct", average(d.dra, true, false)));
        lines.push_back(timeLine("DRA Incorrect", average(d.dra, false, false)));
        lines.push_back(timeLine("DRV Correct", average(d.drv, true, false)));
        lines.push_back(timeLine("DRV Incorrect", average(d.drv, false, false)));
    }
    return lines;
}

namespace {

// The two marks are character codes of the symbols font and must be drawn with it; the ellipsis is
// drawn with the small text font.
constexpr char kCheck[] = "\xFC";
constexpr char kCross[] = "\xFB";
constexpr char kEllipsis[] = "\x85";

// Keeps references to the canvas, fonts and input, so it must not outlive them;
// drawPerQuestionPage uses it as a temporary within one statement.
class PageDrawer {
public:
    PageDrawer(Canvas& canvas, const ReportFonts& fonts, const Rect& content,
               const PerQuestionInput& in)
        : c_(canvas), f_(fonts), r_(content), d_(in.data), header_(in.header) {}

    void draw(int page, int lastPage) {
        c_.markContent(r_);
        drawHeaderBlock(c_, f_, r_, header_, HeaderStyle::PerQuestion);
        grid();
        drawFooter(c_, f_, r_, page, lastPage, FooterStyle::Report);
    }

private:
    // The right edge never falls left of x, so the box cannot get a negative width. With clipping
    // off, text may still run past it.
    void at(const Font& font, const std::string& text, int x, int y) {
        TextBox box;
        box.rect = Rect{x, y, std::max(x, r_.right), r_.bottom};
        box.clip = false;
        c_.text(font, text, box);
    }
    void centred(const Font& font, const std::string& text, int x, int y) {
        at(font, text, x - c_.textWidth(font, text) / 2, y);
    }
    // A mark centred on x, with its suffix after it when there is one.
    void cell(bool right, const std::string& suffix, int x, int y) {
        const char* mark = right ? kCheck : kCross;
        const int wm = c_.textWidth(f_.symbols, mark);
        if (suffix.empty()) {
            at(f_.symbols, mark, x - wm / 2, y);
            return;
        }
        // Mark and suffix are centred as one piece. With a mark 10 wide, a suffix 30 wide and x at
        // 100, the mark starts at 80, the suffix at 90 and the pair ends at 120.
        const int ws = c_.textWidth(f_.small, suffix);
        at(f_.symbols, mark, x - (ws + wm) / 2, y);
        at(f_.small, suffix, x - (ws - wm) / 2, y);
    }
    // Rows are 12 points high. Valid only after grid() has set rowTop_.
    int rowY(int r) const { return rowTop_ + ptY(c_, 12 * r); }

    // Trial t goes to row t * rowStep + rowOffset. IR, DR and DRA use 1 and 0; DRV has one trial
    // per item and uses 2 and 1, so its trial 3 lands on row index 7, labelled 8.
    void trials(const TrialColumn& col, int x, int rowStep, int rowOffset) {
        if (!col.present) return;
        for (std::size_t t = 0; t < col.codes.size(); ++t) {
            const std::string suffix =
                t < col.times.size() ? timeSuffix(col.times[t]) : std::string();
            cell(col.codes[t] == 0, suffix, x, rowY(static_cast<int>(t) * rowStep + rowOffset));
        }
    }

    // The text cut with an ellipsis until it fits `width`.
    std::string fitted(const std::string& text, int width) {
        // The text is shortened from its end one char at a time, measuring with the ellipsis
        // included. If even the ellipsis is too wide, it is returned alone.
        if (c_.textWidth(f_.small, text) <= width) return text;
        std::string cut = text;
        while (!cut.empty() && c_.textWidth(f_.small, cut + kEllipsis) > width) cut.pop_back();
        return cut + kEllipsis;
    }

    void grid() {
        const int L = r_.left + ptX(c_, 54), R = r_.right - ptX(c_, 54), T = r_.top + ptY(c_, 84);
        const int W = R - L;
        const int m = d_.items;
        const int n = d_.visual ? 7 : 5;
        // The width is split into n + 1 equal columns, the first for row numbers, and i counts
        // half columns so that centres fall on odd multiples. In the verbal edition i is 12: with
        // W 1200 the numbers are centred at 100, IR at 300 and FR at 1100.
        const int i = 2 * (n + 1);
        // 18 points above the first row, two rows of 12 points per item, and 4 points left over.
        const int frameBottom = T + ptY(c_, 24 * m + 22);
        const Pen thin = Pen::thin();
        c_.rectangle(Rect{L, T, R, frameBottom}, &thin, nullptr);
        c_.line({L, T + ptY(c_, 14)}, {R, T + ptY(c_, 14)}, thin);
        c_.line({L, T + ptY(c_, 16)}, {R, T + ptY(c_, 16)}, thin);
        static const char* const verbal[] = {"IR", "DR", "CNS", "PA", "FR"};
        static const char* const visual[] = {"IR", "DR", "CNS", "DRA", "DRV", "PA", "FR"};
        for (int j = 1; j <= n; ++j)
            centred(f_.bold, d_.visual ? visual[j - 1] : verbal[j - 1], L + mulDiv(W, 2 * j + 1, i),
                    T);

        // Must be set before the first rowY() call below.
        rowTop_ = T + ptY(c_, 18);
        const int step = mulDiv(W, 2, i);
        int x = L + mulDiv(W, 1, i);
        for (int r = 0; r < 2 * m; ++r) centred(f_.small, formatC("%d", r + 1), x, rowY(r));

        // x advances for each column whether or not it has data; otherwise a missing section would
        // shift the later ones under the wrong headings.
        x += step;
        if (d_.sections >= 1) trials(d_.ir, x, 1, 0);
        x += step;
        if (d_.sections >= 2) trials(d_.dr, x, 1, 0);
        x += step;
        // A check means that both sections hold the same code, not that both are right: two equal
        // wrong codes agree, while two different wrong codes get a cross.
        if (d_.sections >= 2 && d_.ir.present && d_.dr.present)
            for (std::size_t t = 0; t < d_.ir.codes.size() && t < d_.dr.codes.size(); ++t)
                cell(d_.ir.codes[t] == d_.dr.codes[t], std::string(), x, rowY(static_cast<int>(t)));
        if (d_.visual) {
            x += step;
            if (d_.sections >= 2) trials(d_.dra, x, 1, 0);
            x += step;
            if (d_.sections >= 2) trials(d_.drv, x, 2, 1);
        }
        x += step;
        if (d_.sections >= 3 && d_.paPresent)
            for (std::size_t k = 0; k < d_.paResponses.size(); ++k) {
                // Pair k sits on the second of its two rows. A right answer gets a check, a wrong
                // one its text cut to the column width, and an empty one leaves the cell blank.
                const int y = rowY(2 * static_cast<int>(k) + 1);
                if (k < d_.paRight.size() && d_.paRight[k])
                    cell(true, std::string(), x, y);
                else if (!d_.paResponses[k].empty())
                    centred(f_.small, fitted(d_.paResponses[k], step), x, y);
            }
        x += step;
        // Response times start 48 points below the frame unless the intrusions reach further.
        // Their first line lies at 22 points and each next one 12 lower, so a third line at 46
        // moves the start to 60.
        int below = frameBottom + ptY(c_, 48);
        if (d_.sections >= 4 && d_.frPresent) {
            // The slots form four equal groups: first words, second words and two groups for
            // intrusions. With 40 slots, item 3 has its words in slots 3 and 13, drawn on row
            // indexes 6 and 7.
            const int pairs = static_cast<int>(d_.frSlots.size()) / 4;
            for (int k = 0; k < m && k < pairs; ++k) {
                recall(d_.frSlots[static_cast<std::size_t>(k)], x, rowY(2 * k));
                recall(d_.frSlots[static_cast<std::size_t>(pairs + k)], x, rowY(2 * k + 1));
            }
            const int last = intrusions(L, R, frameBottom, pairs);
            if (last >= 0) below = std::max(below, last + ptY(c_, 14));
        }
        responseTimes(L, below);
    }

    // A word never named gets a cross, and so does a slot marked as an intrusion. A count follows
    // the check only if the word was named more than once, as in " x2".
    void recall(const RecallSlot& slot, int x, int y) {
        if (slot.timesNamed == 0 || slot.intrusion != 0) {
            cell(false, std::string(), x, y);
            return;
        }
        cell(true, slot.timesNamed != 1 ? formatC(" x%d", slot.timesNamed) : std::string(), x, y);
    }

    static bool isIntrusion(const RecallSlot& slot) {
        return slot.timesNamed != 0 && slot.intrusion != 0;
    }

    // The title under the frame and the pieces flowing after it; the top of
    // the last line of pieces, or -1 with none.
    int intrusions(int L, int R, int frameBottom, int pairs) {
        // Intrusions fill the second half of the slots from its start. The first slot alone
        // decides the title, and the loop below ends at the first slot that holds none, so entries
        // after a gap would not be listed.
        const std::size_t first = static_cast<std::size_t>(2 * pairs);
        const std::size_t end = std::min(d_.frSlots.size(), static_cast<std::size_t>(4 * pairs));
        const int titleY = frameBottom + ptY(c_, 10);
        const bool any = first < end && d_.frSlots[first].intrusion != 0;
        at(f_.small, any ? kIntrusionsTitle : kNoIntrusions, L, titleY);
        int y = titleY + ptY(c_, 12), x = L, last = -1;
        for (std::size_t e = first; e < end && isIntrusion(d_.frSlots[e]); ++e) {
            const RecallSlot& slot = d_.frSlots[e];
            std::string piece = slot.timesNamed == 1
                                    ? slot.wordText()
                                    : formatC("%s x%d", slot.wordText().c_str(), slot.timesNamed);
            // The separator is added before measuring, so it counts towards the line's width.
            if (e + 1 < end && isIntrusion(d_.frSlots[e + 1])) piece += ", ";
            const int w = c_.textWidth(f_.small, piece);
            // A piece at the start of a line is drawn there even if it is too wide, since a new
            // line would give it no more room.
            if (x > L && x + w > R) {
                x = L;
                y += ptY(c_, 12);
            }
            at(f_.small, piece, x, y);
            x += w;
            last = y;
        }
        return last;
    }

    // The heading takes the first line, and line k follows k + 1 rows of 12 points below it.
    void responseTimes(int L, int top) {
        const std::vector<std::string> lines = responseTimeLines(d_);
        if (lines.empty()) return;
        at(f_.small, "Response Times:", L, top);
        for (std::size_t k = 0; k < lines.size(); ++k)
            at(f_.small, lines[k], L, top + ptY(c_, 12 * static_cast<int>(k + 1)));
    }

    Canvas& c_;
    const ReportFonts& f_;
    Rect r_;
    const PerQuestionData& d_;
    const HeaderTexts& header_;
    int rowTop_ = 0;
};

}  // namespace

void drawPerQuestionPage(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info,
                         const PerQuestionInput& input) {
    PageDrawer(canvas, fonts, reportContent(info), input).draw(info.currentPage, info.maxPage);
}

// The page range is fixed at one page even when the source has nothing; the document name is then
// empty.
void PerQuestionPrintJob::OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) {
    dialog_ = dialog;
    const auto input = source_();
    info.docName = input ? input->header.fullName : std::string();
    info.minPage = 1;
    info.maxPage = 1;
}

// The source is asked again here, so the page shows the data as it is at printing time. Without
// data or fonts the page stays blank.
void PerQuestionPrintJob::OnPrint(Canvas& canvas, PrintInfo& info) {
    const auto input = source_();
    if (!input || !fonts_) return;
    drawPerQuestionPage(canvas, *fonts_, info, *input);
}

}  // namespace torv
