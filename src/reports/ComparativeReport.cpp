/*
 * Prints one test's scores against the selected comparison groups. comparativeInput() gathers the
 * data, comparativePlan() turns it into a page count, comparativePageLayout() decides what a given
 * page holds, and PageDrawer draws that page. The plan is worked out again from the input for each
 * page, so no page depends on another having been drawn. The page arithmetic and the drawing share
 * fixed sizes: nine units to a page and 50 points to a group.
 */
#include "reports/ComparativeReport.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "reports/Classification.h"

namespace torv {

// For 12 groups and a failed effort the units are 12 + 1 + 18 = 31, which makes (31 + 8) / 9 = 4
// pages: nine groups, three groups with the paragraph, the warning, the dementia note. Without
// cut-offs or an answer effortShown is false, and a failed effort then adds nothing.
ComparativePlan comparativePlan(int k, bool effortShown, bool effortPassed) {
    ComparativePlan plan;
    plan.k = std::max(k, 0);
    plan.effortShown = effortShown;
    plan.units = plan.k;
    if (effortShown) {
        plan.units += 1;
        if (!effortPassed) {
            plan.units += 18;
            plan.failedEffort = true;
        }
    }
    // Rounds up to whole pages. With no units at all one page remains, which still carries the
    // header and the scores table.
    plan.pages = std::max(1, (plan.units + 8) / 9);
    return plan;
}

// Pages count from 1. The two closing pages are tested first because they are placed from the end
// of the report, whatever the number of groups.
ComparativePageLayout comparativePageLayout(const ComparativePlan& plan, int page) {
    ComparativePageLayout layout;
    if (plan.failedEffort && page == plan.pages) {
        layout.kind = ComparativePageKind::DementiaNote;
        return layout;
    }
    if (plan.failedEffort && page == plan.pages - 1) {
        layout.kind = ComparativePageKind::Warning;
        return layout;
    }
    // The groups filled the pages before this one exactly.
    if (plan.effortShown && 9 + 9 * page == plan.k + 18) {
        // The condition amounts to 9 * (page - 1) == k. With 9 groups it holds on page 2, and with
        // no groups on page 1, where the paragraph stands directly under the scores.
        layout.kind = ComparativePageKind::Paragraph;
        layout.paragraph = true;
        return layout;
    }
    // With 12 groups page 2 starts at index 9 and has 3 rows. The clamp gives 0 rows to a page
    // past the last group.
    layout.first = 9 * (page - 1);
    layout.rows = std::clamp(plan.k - layout.first, 0, 9);
    // The paragraph takes one unit, so at most eight groups may be left for this page. With
    // exactly nine it moves to the next page, the case handled above.
    layout.paragraph = plan.effortShown && plan.k - layout.first <= 8;
    return layout;
}

// PA and FR have to stay the last two: scoresTable() leaves out their Pass or Fail mark by
// position, not by slot.
std::vector<int> comparativeSlots(bool visual) {
    if (visual) return {kSlotIR, kSlotDR, kSlotCNS, kSlotDRA, kSlotDRV, kSlotPA, kSlotFR};
    return {kSlotIR, kSlotDR, kSlotCNS, kSlotPA, kSlotFR};
}

// Indexed by slot number, so the order must follow the kSlot constants.
const char* columnLabel(int slot) {
    static const char* const labels[kScoreSlotCount] = {"IR",  "DR", "CNS", "DRA",
                                                        "DRV", "PA", "FR"};
    return slot >= 0 && slot < kScoreSlotCount ? labels[slot] : "";
}

// The columns share five inches, and three column widths are left free for the row labels. At 600
// dpi with five columns the step is 600, so the first column starts 1800 units from the left edge
// and the last 4200.
int comparativeColumnX(const PrintInfo& info, int column, int columns) {
    return info.drawRect.left + (column + 3) * mulDiv(info.device.dpiX, 5, columns);
}

ComparativePlan ComparativeInput::plan() const {
    return comparativePlan(static_cast<int>(groups.size()), effortShown(), effortPassed);
}

// Without a set the defaults stand: no groups, no cut-offs and so no effort paragraph, which makes
// a one-page report.
ComparativeInput comparativeInput(const HeaderTexts& header, const ScoreSlots& scores, bool visual,
                                  const SubtestScores& qwl, bool hasQwl, int effortAnswer,
                                  const GroupSet* set) {
    ComparativeInput in;
    in.header = header;
    in.scores = scores;
    in.visual = visual;
    in.qwl = qwl;
    in.hasQwl = hasQwl;
    in.effortAnswer = effortAnswer;
    if (set) {
        in.hasCutoffs = set->HasCutoffs();
        in.cutoffs = set->Cutoffs();
        // effortSubtests() reads in.visual, so that field has to be filled before this call.
        in.effortPassed = EffortPassed(scores, *set, in.effortSubtests());
        // The selected groups are copied in, in set order; the size of this vector is the k of the
        // plan.
        for (int i = 0; i < set->GroupCount(); ++i)
            if (set->IsSelected(i)) in.groups.push_back(*set->GetGroup(i));
    }
    return in;
}

// Printed on the page before last, each paragraph wrapped to the page width when drawn. The
// literals join into one string per paragraph, so each piece needs its trailing space. The
// criteria are text only: whether the page appears depends on EffortPassed() and the set's
// cut-offs. The array size is repeated in the header.
const char* const kEffortWarningParagraphs[4] = {
    "Caution: the statements above about failing the effort subtests and about a discrepancy "
    "between performance "
    "and self-report assume that dementia, or a cognitive impairment equivalent to dementia, is "
    "not present. The "
    "examiner should know how the TORV profile of known simulators and of most clinical failures "
    "differs from the "
    "profile typical of dementia. Please read the sections of the manual on interpreting results, "
    "including its "
    "appendix on score patterns consistent with dementia.",
    "Implausible score patterns can come from anyone who is not making a full and consistent "
    "effort, and a "
    "diagnosis of dementia does not guarantee that the data are valid. Most patients with dementia "
    "score much "
    "higher on the easy subtests than on the harder ones, because the first two subtests are "
    "objectively very "
    "easy.",
    "In 30 dementia patients from Dr. Tessaro, the mean of the easy subtests (IR, DR, CNS) was 85% "
    "(SD 11), the "
    "mean of the harder subtests (PA, FR) was 40% (SD 21), and the mean difference between the two "
    "was 45% "
    "(SD 20). Please pay careful attention to these mean scores and SDs when reading this person's "
    "results.",
    "A profile is implausible when both criterion A and criterion B are met. Criterion A: IR, DR "
    "or CNS is at or "
    "below 85%. Criterion B: any of (1) the mean of IR, DR and CNS is not at least 20 points "
    "higher than the mean "
    "of PA and FR; (2) PA is less than or equal to FR; (3) PA - FR >= 50; (4) IR - DR >= 15; (5) "
    "IR or DR <= FR.",
};

// Drawn alone on the last page after a failed effort, below the scores table.
const char* const kDementiaNote =
    "Note: if IR, DR or CNS are 85% or lower, the data may still be valid when dementia, or an "
    "equivalent very "
    "severe impairment, is clinically plausible and all of the following are met: the mean of IR, "
    "DR and CNS is "
    "at least 20 points above the mean of PA and FR; PA is higher than FR; IR and DR are both "
    "higher than FR. Such "
    "scores might be consistent with dementia and good effort. That is a hypothesis to be "
    "confirmed by independent "
    "data, including clinical observations and scores from the QWL, the NV-TORV and a "
    "symptom-report inventory.";

namespace {

// The QWL score of a column's slot; none for DRA and DRV.
double qwlOf(const SubtestScores& qwl, int slot) {
    // The default of -1 is the same "no score" value that scoresTable() and QwlHigher() test for.
    switch (slot) {
        case kSlotIR:
            return qwl.ir;
        case kSlotDR:
            return qwl.dr;
        case kSlotCNS:
            return qwl.cns;
        case kSlotPA:
            return qwl.pa;
        case kSlotFR:
            return qwl.fr;
        default:
            return -1;
    }
}

// Draws a single page and keeps references to everything but the content rectangle and the slots,
// so it must not outlive its arguments. Two units are in use: at(), wrapped() and runs() take
// device coordinates, while box(), rule(), labels() and the table methods take points from the top
// of the content.
class PageDrawer {
public:
    PageDrawer(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info,
               const ComparativeInput& in)
        : c_(canvas),
          f_(fonts),
          info_(info),
          r_(reportContent(info)),
          in_(in),
          slots_(comparativeSlots(in.visual)) {}

    void draw() {
        const ComparativePlan plan = in_.plan();
        const int page = info_.currentPage;
        c_.markContent(r_);
        drawHeaderBlock(c_, f_, r_, in_.header, HeaderStyle::Comparative);
        scoresTable();
        // The QWL rows make the scores box 28 points taller (74 instead of 46), and everything
        // below moves down by the same amount.
        const int top0 = in_.hasQwl ? 182 : 154;
        const ComparativePageLayout layout = comparativePageLayout(plan, page);
        switch (layout.kind) {
            case ComparativePageKind::Groups:
                if (layout.rows > 0) groupsTable(top0, layout.first, layout.rows);
                // The table ends 36 + 50 * rows points below top0, so the paragraph starts 14
                // points after it. With three rows and no QWL the table ends at 340 and the
                // paragraph starts at 354.
                if (layout.paragraph)
                    effortParagraph(layout.rows > 0 ? top0 + 50 * layout.rows + 50 : top0);
                break;
            case ComparativePageKind::Paragraph:
                effortParagraph(top0);
                break;
            case ComparativePageKind::Warning: {
                // This y is a device coordinate and hides the member y(), hence the conversion
                // written out. wrapped() returns the bottom of each paragraph, from which the next
                // one starts 14 points lower.
                int y = r_.top + ptY(c_, top0 + 28);
                for (const char* paragraph : kEffortWarningParagraphs)
                    y = wrapped(paragraph, y) + ptY(c_, 14);
                break;
            }
            case ComparativePageKind::DementiaNote:
                wrapped(kDementiaNote, r_.top + ptY(c_, top0 + 14));
                break;
        }
        drawFooter(c_, f_, r_, page, info_.maxPage, FooterStyle::Report);
    }

private:
    // Converts points below the content's top edge to a device coordinate.
    int y(int points) const { return r_.top + ptY(c_, points); }
    int columnX(std::size_t c) const {
        return comparativeColumnX(info_, static_cast<int>(c), static_cast<int>(slots_.size()));
    }

    // One line, left aligned at (x, yDevice).
    void at(const Font& font, const std::string& text, int x, int yDevice, Color color = kBlack) {
        TextBox box;
        // The max keeps the rectangle from having a negative width when x lies beyond the right
        // edge; with clipping off the text is still drawn.
        box.rect = Rect{x, yDevice, std::max(r_.right, x), r_.bottom};
        box.clip = false;
        box.color = color;
        c_.text(font, text, box);
    }

    // Wrapped over the content width from `top`; returns its bottom.
    int wrapped(const char* text, int top) {
        // Measured with the same font and width as the drawing below, so the returned bottom
        // matches the lines drawn.
        const int h = wrappedHeight(c_, f_.body, text, r_.width());
        TextBox box;
        box.rect = Rect{r_.left, top, r_.right, top + h};
        box.wrap = true;
        box.clip = false;
        c_.text(f_.body, text, box);
        return top + h;
    }

    // The box from `top` to `top + height` points, 5 pt wider each side and 2 pt taller.
    Rect box(int top, int height) const {
        return Rect{r_.left - ptX(c_, 5), y(top) - ptY(c_, 2), r_.right + ptX(c_, 5),
                    y(top + height) + ptY(c_, 2)};
    }
    void rule(const Rect& b, int at) { c_.line({b.left, y(at)}, {b.right, y(at)}, Pen::thin()); }
    void labels(int top) {
        for (std::size_t c = 0; c < slots_.size(); ++c)
            at(f_.bold, columnLabel(slots_[c]), columnX(c), y(top));
    }

    // Repeated on every page. Scores stand at 116 and their marks at 130, the QWL scores at 144
    // and their marks at 158; a missing score leaves its column blank.
    void scoresTable() {
        at(f_.title, "Patient Scores", r_.left, y(78));
        const Rect b = box(98, in_.hasQwl ? 74 : 46);
        const Pen thin = Pen::thin();
        c_.rectangle(b, &thin, nullptr);
        rule(b, 114);
        rule(b, 116);
        labels(98);
        at(f_.bold, "TORV:", r_.left, y(116));
        if (in_.hasQwl) {
            at(f_.bold, "QWL:", r_.left, y(144));
            rule(b, 144);
        }
        const std::size_t n = slots_.size();
        for (std::size_t c = 0; c < n; ++c) {
            const double score = in_.scores[slots_[c]];
            if (score == -1) continue;
            at(f_.bold, formatC("%.1f", score), columnX(c), y(116));
            // Leaves out the last two columns, PA and FR: of five columns the first three get a
            // mark, of seven the first five. Adding to c avoids subtracting from the unsigned n.
            if (c + 2 < n && in_.hasCutoffs) {
                const Mark mark = ScoreMark(score, in_.cutoffs[slots_[c]]);
                at(f_.body, "(" + mark.text + ")", columnX(c), y(130), mark.color);
            }
        }
        bool starred = false;
        for (std::size_t c = 0; c < n; ++c) {
            const int slot = slots_[c];
            const double qwl = qwlOf(in_.qwl, slot);
            if (slot == kSlotDRA || slot == kSlotDRV || qwl == -1) continue;
            const bool higher = QwlHigher(qwl, in_.scores[slot]);
            // One starred column is enough for the single warning under the box, and later columns
            // cannot reset it.
            starred = starred || higher;
            at(f_.bold, formatC("%.1lf%s", qwl, higher ? "*" : ""), columnX(c), y(144));
            if (slot == kSlotIR || slot == kSlotDR || slot == kSlotCNS) {
                const Mark mark = QwlMark(qwl);
                at(f_.body, "(" + mark.text + ")", columnX(c), y(158), mark.color);
            }
        }
        if (starred && in_.hasCutoffs) at(f_.small, kQwlWarning, r_.left, y(174));
    }

    // The range first to first + rows must lie within in_.groups; comparativePageLayout() ensures
    // this because its k is that vector's size.
    void groupsTable(int top0, int first, int rows) {
        at(f_.title, "Comparative Groups", r_.left, y(top0));
        const int top = top0 + 20;
        const Rect b = box(top, 50 * rows + 16);
        const Pen thin = Pen::thin();
        c_.rectangle(b, &thin, nullptr);
        rule(b, top + 16);
        labels(top);
        for (int g = 0; g < rows; ++g) {
            const ComparisonGroup& group = in_.groups[static_cast<std::size_t>(first + g)];
            // Each group takes 50 points, the same figure draw() uses to place the paragraph: the
            // name, then mean, deviation and Z-score 12 points apart.
            const int gy = top + 16 + 50 * g;
            rule(b, gy);
            at(f_.small, formatC("%s (N=%d)", group.name.c_str(), static_cast<int>(group.n)),
               r_.left, y(gy + 2));
            at(f_.small, "Mean:", r_.left, y(gy + 14));
            at(f_.small, "Standard Deviation:", r_.left, y(gy + 26));
            at(f_.small, "Patient Z-Score:", r_.left, y(gy + 38));
            for (std::size_t c = 0; c < slots_.size(); ++c) {
                const int slot = slots_[c];
                const double mean = group.means[slot], sd = group.sds[slot],
                             score = in_.scores[slot];
                // A mean or deviation of 0 counts as not given and stays blank, which also keeps
                // the Z-score from dividing by zero. A score of 70 against mean 90 and deviation 8
                // gives -2.5.
                if (mean != 0) at(f_.small, formatC("%.1f", mean), columnX(c), y(gy + 14));
                if (sd != 0) at(f_.small, formatC("%.1f", sd), columnX(c), y(gy + 26));
                if (mean != 0 && sd != 0 && score != -1)
                    at(f_.small, formatC("%.1f", (score - mean) / sd), columnX(c), y(gy + 38));
            }
        }
    }

    // Runs one after another from the content left, the key word in bold.
    void runs(int yDevice, const std::string& before, const std::string& key,
              const std::string& after) {
        // Each piece is measured in the font it is drawn in; measuring the bold word in the body
        // font would misplace the text after it.
        int x = r_.left;
        at(f_.body, before, x, yDevice);
        x += c_.textWidth(f_.body, before);
        at(f_.bold, key, x, yDevice);
        x += c_.textWidth(f_.bold, key);
        at(f_.body, after, x, yDevice);
    }

    void effortParagraph(int top) {
        if (!in_.effortShown()) return;
        // Answers other than 0 and 1 print as "No.", matching how SelfReportConsistent() reads
        // them.
        const bool yes = in_.effortAnswer == 1;
        runs(y(top), "This person ", in_.effortPassed ? "passed" : "failed",
             " the effort subtests.");
        runs(y(top + 14), "When asked if a full effort was made on this test, the subject said, \"",
             yes ? "Yes." : "No.", "\"");
        runs(y(top + 28), "Self reported assessment of effort is ",
             SelfReportConsistent(in_.effortPassed, in_.effortAnswer) ? "consistent"
                                                                      : "inconsistent",
             " with performance.");
    }

    Canvas& c_;
    const ReportFonts& f_;
    const PrintInfo& info_;
    Rect r_;
    const ComparativeInput& in_;
    std::vector<int> slots_;
};

}  // namespace

void drawComparativePage(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info,
                         const ComparativeInput& input) {
    PageDrawer(canvas, fonts, info, input).draw();
}

// Without an input the default plan gives one page and an empty document name. failedEffort()
// reports what was found here, not at drawing time.
void ComparativePrintJob::OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) {
    dialog_ = dialog;
    const auto input = source_();
    const ComparativePlan plan = input ? input->plan() : ComparativePlan{};
    failedEffort_ = plan.failedEffort;
    info.docName = input ? input->header.fullName : std::string();
    info.minPage = 1;
    info.maxPage = plan.pages;
}

void ComparativePrintJob::OnPrint(Canvas& canvas, PrintInfo& info) {
    // The local variable has to outlive the drawing, since PageDrawer only refers to the input.
    // Without an input or fonts the page stays empty.
    const auto input = source_();
    if (!input || !fonts_) return;
    drawComparativePage(canvas, *fonts_, info, *input);
}

}  // namespace torv
