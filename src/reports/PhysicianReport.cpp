/*
 * Checks the two cutoffs entered for the physician report, gathers what the page needs and draws
 * it. The page takes one of two forms: for a group set with cutoffs, a two-by-two chart of effort
 * against memory for each available score; otherwise a single boxed statement. PageDrawer::chart()
 * draws a grid and then calls outcome(), which finds the same grid again from its own offset, so
 * their measurements have to agree. The print job builds the page through its source, once for the
 * name and once for printing.
 */
#include "reports/PhysicianReport.h"

#include <algorithm>

#include "groups/GroupSet.h"
#include "platform/Numbers.h"
#include "platform/Ports.h"
#include "reports/Classification.h"

namespace torv {

// Blanks are trimmed at both ends, so " 7 " gives 7. With max 20, "21" and "-1" give nullopt. The
// range test comes before the cast, so the conversion to int loses nothing.
std::optional<int> readCutoffField(std::string_view text, int max) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.size() > 12) return std::nullopt;  // no whole number of 0..20 is longer
    const auto value = parseInteger(text);
    if (!value || *value < 0 || *value > max) return std::nullopt;
    return static_cast<int>(*value);
}

std::string cutoffFieldMessage(int max) {
    return "Please enter an integer value between 0 and " + std::to_string(max) + ".";
}

// A null set counts as one without cutoffs. The second flag needs valid scores and, where cutoffs
// exist, a PA score other than -1, because the charts are then what gets printed.
PhysicianEnabling physicianEnabling(bool valid, const ScoreSlots& scores, const GroupSet* set) {
    const bool cutoffs = set && set->HasCutoffs();
    return PhysicianEnabling{cutoffs, valid && (scores[kSlotPA] != -1 || !cutoffs)};
}

// Reports the first field that fails, PA before FR, after showing its message. None means the
// input can be used, and also that the fields were disabled, in which case the earlier cutoffs
// stay.
PhysicianReportModel::Field PhysicianReportModel::accept(std::string_view paText, std::string_view frText,
                                                         bool fieldsEnabled, Ui& ui) {
    if (!fieldsEnabled) return Field::None;
    const auto pa = readCutoffField(paText, 10);
    if (!pa) {
        ui.message(cutoffFieldMessage(10), "TORV", Icon::Warning, Buttons::Ok);
        return Field::PA;
    }
    const auto fr = readCutoffField(frText, 20);
    if (!fr) {
        ui.message(cutoffFieldMessage(20), "TORV", Icon::Warning, Buttons::Ok);
        return Field::FR;
    }
    // Both are stored only after both have parsed, so a bad FR text leaves the previous pair
    // intact.
    cPA = *pa;
    cFR = *fr;
    return Field::None;
}

PhysicianPage physicianPage(const HeaderTexts& header, const ScoreSlots& scores, const GroupSet* set, int n, int cPA,
                            int cFR) {
    PhysicianPage page;
    page.header = header;
    page.scores = scores;
    if (set) {
        page.hasCutoffs = set->HasCutoffs();
        page.cutoffs = set->Cutoffs();
    } else {
        // Without a set the cutoffs are cleared to 0, so that BelowCutoffs() later has defined
        // values to compare with.
        for (int i = 0; i < kScoreSlotCount; ++i) page.cutoffs[i] = 0;
    }
    page.n = n;
    page.cPA = cPA;
    page.cFR = cFR;
    return page;
}

namespace {

constexpr Color kGoodHalf{170, 249, 151};
constexpr Color kPoorHalf{255, 222, 222};

// grid must equal top + 53, the heights of the title, "Effort" and "Good/Poor" lines (21 + 16 +
// 16) that chart() adds up: 81 goes with 134 and 351 with 404. Changing one alone moves the
// outcome out of its quadrant. rowFormat takes a string and then an int.
struct Chart {
    const char* title;
    int top;   // points below the content top
    int grid;  // the outcome's quadrant, points below the content top
    const char* rowFormat;
    int cut;
    int words;
    int slot;
};

// Holds the page and fonts by reference and lives for one drawing call.
class PageDrawer {
public:
    PageDrawer(Canvas& canvas, const ReportFonts& fonts, const Rect& content, const PhysicianPage& page)
        : c_(canvas), f_(fonts), r_(content), p_(page) {}

    int x(int points) const { return ptX(c_, points); }
    int y(int points) const { return ptY(c_, points); }

    void single(const Font& font, const std::string& text, const Rect& box, HAlign align) {
        TextBox b;
        b.rect = box;
        b.align = align;
        b.clip = false;
        c_.text(font, text, b);
    }

    // Wrapped and centred in [left, right], its last line at `bottom`.
    void block(const Font& font, const std::string& text, int left, int right, int bottom) {
        // The height is measured first, because the text is anchored at its bottom and grows
        // upwards with the number of lines.
        const int h = wrappedHeight(c_, font, text, right - left);
        TextBox b;
        b.rect = Rect{left, bottom - h, right, bottom};
        b.align = HAlign::Center;
        b.wrap = true;
        b.clip = false;
        c_.text(font, text, b);
    }

    // A measured width along the page's height, in vertical units.
    int across(int width) const { return mulDiv(width, c_.dpiY(), c_.dpiX()); }

    void chart(const Chart& ch) {
        const int L = r_.left, R = r_.right, T = r_.top, B = r_.bottom;
        const int titleTop = T + y(ch.top);
        single(f_.large, ch.title, Rect{L, titleTop, R, B}, HAlign::Center);
        const int effortTop = titleTop + y(21);
        single(f_.bold, "Effort", Rect{L, effortTop, R, B}, HAlign::Center);
        const int hT = effortTop + y(16);
        // The grid stands two inches in from either side and ends three inches below hT.
        const int gL = L + 2 * c_.dpiX(), gR = R - 2 * c_.dpiX(), mid = (L + R) / 2;
        single(f_.bold, "Good", Rect{gL, hT, mid, B}, HAlign::Center);
        single(f_.bold, "Poor", Rect{mid, hT, gR, B}, HAlign::Center);

        const int gT = hT + y(16), gB = hT + 3 * c_.dpiY();
        const Brush good = Brush::solid(kGoodHalf), poor = Brush::solid(kPoorHalf);
        // The fills go first so that the thick frame and the dividing lines cover their edges.
        c_.rectangle(Rect{gL, gT, mid, gB}, nullptr, &good);
        c_.rectangle(Rect{mid, gT, gR, gB}, nullptr, &poor);
        const Pen frame = Pen::geometric(x(4), kBlack, PenCap::Flat, PenJoin::Miter);
        c_.rectangle(Rect{gL, gT, gR, gB}, &frame, nullptr);
        c_.line({(gL + gR) / 2, gT}, {(gL + gR) / 2, gB}, frame);
        c_.line({gL, (gT + gB) / 2}, {gR, (gT + gB) / 2}, frame);

        const int midY = (gT + gB) / 2;
        const int memoryW = across(c_.textWidth(f_.bold, "Memory"));
        // The start point lies half the text's length below the middle of its span, which centres
        // text running up the page. For a span from 100 to 300 and a length of 60 it is 230.
        c_.verticalText(f_.vertical, "Memory", gL - x(34), (gB + memoryW + gT) / 2, kBlack);
        // With a cutoff of 7 the PA row reads "Good ( >7/10 )".
        const std::string upper = formatC(ch.rowFormat, "Good", ch.cut);
        const int upperW = across(c_.textWidth(f_.bold, upper));
        c_.verticalText(f_.vertical, upper, gL - x(18), (midY + upperW + gT) / 2, kBlack);
        const int poorW = across(c_.textWidth(f_.bold, "Poor"));
        c_.verticalText(f_.vertical, "Poor", gL - x(18), (poorW + midY + gB) / 2, kBlack);

        outcome(ch, gL, gR);
    }

    // Starts from the whole grid and halves it twice: good effort keeps the left half, good memory
    // the upper one. With gL 100 and gR 500, poor effort moves left to 300 and keeps right at 500.
    void outcome(const Chart& ch, int gL, int gR) {
        const int T = r_.top;
        int top = T + y(ch.grid), bottom = top + y(196), left = gL, right = gR;
        const bool effort = EffortGood(p_.scores);
        const bool memory = MemoryGood(p_.scores[ch.slot], ch.cut, ch.words);
        if (effort) right = (left + right) / 2;
        else left = (left + right) / 2;
        if (memory) bottom = (top + bottom) / 2;
        else top = (top + bottom) / 2;
        // The inset keeps the text and the tick off the frame lines, which are 4 points wide.
        left += x(3);
        right -= x(3);
        top += y(3);
        bottom -= y(3);

        const Pen tick = Pen::geometric(x(4), kBlack, PenCap::Round, PenJoin::Round);
        // The tick marks the quadrant that applies, whatever the outcome: a short stroke down to
        // the corner, then a curve rising 32 points. Its place is fixed from the quadrant's top
        // left, while the text is set from the bottom.
        const Point start{left + x(40), top + y(28)};
        const Point corner{start.x + x(12), start.y + y(8)};
        c_.line(start, corner, tick);
        c_.bezier(corner, {corner.x + x(4), corner.y - y(8)}, {corner.x + x(20), corner.y - y(28)},
                  {corner.x + x(24), corner.y - y(32)}, tick);
        block(f_.body, Outcome(effort, memory), left, right, bottom);
    }

    void boxedStatement(bool below) {
        const int L = r_.left, R = r_.right, T = r_.top, B = r_.bottom;
        const std::string text = below ? kBelowCutoffsStatement : kWithinNormalStatement;
        // The text is wrapped to the middle half of the page width. The box then takes the width
        // of the widest line, so the wrapped lines still fit when the text is drawn into it.
        const int left = L + (R - L) / 4, right = R - (R - L) / 4;
        const auto lines = wrapText(text, right - left, [&](std::string_view s) { return c_.textWidth(f_.body, s); });
        int widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, c_.textWidth(f_.body, line));
        const int h = static_cast<int>(lines.size()) * c_.lineHeight(f_.body);
        // Centres the box between the top and bottom of the content area.
        const int top = (B + T - h) / 2;
        const Rect box{left, top, left + widest, top + h};
        const Pen thin = Pen::thin();
        c_.rectangle(box, &thin, nullptr);
        TextBox b;
        b.rect = box;
        b.align = HAlign::Center;
        b.wrap = true;
        b.clip = false;
        c_.text(f_.body, text, b);
    }

    void draw(int currentPage, int lastPage) {
        c_.markContent(r_);
        drawHeaderBlock(c_, f_, r_, p_.header, HeaderStyle::PerQuestion);
        const bool below = BelowCutoffs(p_.scores, p_.cutoffs);
        if (p_.hasCutoffs) {
            // A negative score means there is none, and its chart is left out. The other chart
            // keeps its fixed place.
            if (p_.scores[kSlotPA] >= 0)
                chart({"Paired Associates", 81, 134, "%s ( >%d/10 )", p_.cPA, p_.n, kSlotPA});
            // FR counts two words per pair, so it passes 2 * n where the PA chart passes n.
            if (p_.scores[kSlotFR] >= 0)
                chart({"Free Recall", 351, 404, "%s ( >%d/20 )", p_.cFR, 2 * p_.n, kSlotFR});
            // Drawn at the bottom edge of the content, and only together with the charts; without
            // cutoffs the same result picks the boxed statement instead.
            if (below) block(f_.body, kCautionNote, r_.left, r_.right, r_.bottom);
        } else {
            boxedStatement(below);
        }
        drawFooter(c_, f_, r_, currentPage, lastPage, FooterStyle::Report);
    }

private:
    Canvas& c_;
    const ReportFonts& f_;
    Rect r_;
    const PhysicianPage& p_;
};

}  // namespace

void drawPhysicianPage(Canvas& canvas, const ReportFonts& fonts, const PrintInfo& info, const PhysicianPage& page) {
    PageDrawer(canvas, fonts, reportContent(info), page).draw(info.currentPage, info.maxPage);
}

// Sets one page whether or not the source returns a page; only the document name depends on it.
void PhysicianPrintJob::OnPreparePrinting(PrintInfo& info, BuilderDialog* dialog) {
    dialog_ = dialog;
    const auto page = source_();
    info.docName = page ? page.value().header.fullName : std::string();
    info.minPage = 1;
    info.maxPage = 1;
}

// Draws nothing if the source has no page or the fonts are not set.
void PhysicianPrintJob::OnPrint(Canvas& canvas, PrintInfo& info) {
    const auto page = source_();
    if (!page || !fonts_) return;
    drawPhysicianPage(canvas, *fonts_, info, *page);
}

}  // namespace torv
