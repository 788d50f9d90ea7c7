// Chart drawing speed: each chart type of the non-verbal edition (seven
// columns) against five groups, the Z chart with its regression line, drawn
// (a) decorated into the 750 x 2000 export image at 96 dpi and (b) undecorated
// into a 400 x 267 pane-sized image. The baseline fills the same image white
// and replays the recorded primitives with plain QPainter calls (fonts, pens,
// texts and positions prepared beforehand). Prints medians per case and their
// sums over the three cases as "key: value"; chart_ratio is the larger of the
// two summed ratios, worst_case_ratio the largest of any one case.
// Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "groups/ChartPainter.h"
#include "groups/GroupSet.h"
#include "platform/Ports.h"
#include "printing/RecordingCanvas.h"
#include "printing/ui/QtCanvas.h"

namespace {

using bench::median;

using namespace torv;

// Answers each read with the caller's own default and stores nothing, so the charts are drawn the
// same on whatever machine runs the benchmark.
class BenchSettings final : public Settings {
public:
    int readInt(const std::string&, int d) override { return d; }
    bool writeInt(const std::string&, int) override { return true; }
    bool hasMachineValue(const std::string&) override { return false; }
    std::string readMachine(const std::string&, const std::string& d) override { return d; }
    bool writeMachine(const std::string&, const std::string&) override { return false; }
};

// Five illustrative groups and a reference, all seven slots filled.
GroupSet benchGroups() {
    std::string file = "6 85 85 85 80 80 50 30 1\r\nC Illustrative groups\r\n";
    const char* const names[] = {"Illustrative A", "Illustrative B", "Illustrative C", "Illustrative D",
                                 "Illustrative E", "Illustrative reference"};
    // Writes six rows of text: g 0 to 4 are flagged N, and g 5, the reference, is flagged Y.
    for (int g = 0; g < 6; ++g) {
        const std::string name = names[g];
        // The padding brings each name to 125 characters whatever its length. The longest name
        // here has 22, so the count passed to the string constructor stays positive.
        file += std::string("G-") + (g == 5 ? 'Y' : 'N') + name + std::string(125 - name.size(), ' ') + " 40";
        char buf[64];
        for (int s = 0; s < 7; ++s) {
            // Values fall by group and by slot: g 0, s 0 gives 95.0 and g 5, s 6 gives 95 - 30 -
            // 18 = 47.0. The decimal point depends on LC_NUMERIC, which main sets to "C" before it
            // calls this function.
            std::snprintf(buf, sizeof buf, " %.1f", 95.0 - 6 * g - 3 * s);
            file += buf;
        }
        for (int s = 0; s < 7; ++s) file += " 8.5";
        file += "\r\n";
    }
    GroupSet set = GroupSet::parse(file + "illustrative reference\r\n(made-up numbers)\r\n");
    set.SetMode(SelectionMode::Chart);
    // Selects indices 0 to 4 only; the reference row at index 5 is left unselected.
    for (int g = 0; g < 5; ++g) set.SetSelected(g, true);
    return set;
}

QColor qc(Color c) { return QColor(c.r, c.g, c.b); }

// The recorded primitives as plain QPainter work, everything convertible
// converted before the clock starts.
class Replay {
public:
    // Builds one Op per primitive, in recorded order, with its pen, font and text positions worked
    // out. Each Op keeps the pointer it got from the recording, so the recording must outlive the
    // Replay.
    Replay(const RecordingCanvas& rec, QPaintDevice* device, int dpi) : dpi_(dpi) {
        for (const Primitive* p : rec.all()) {
            Op op;
            op.p = p;
            if (p->pen) op.pen = pen(*p->pen);
            if (p->kind == Primitive::Kind::Text) {
                op.font = ui::qtFont(fontOf(rec, p->font));
                // Measuring against the device makes the widths and heights follow the image's
                // resolution rather than the screen's.
                const QFontMetrics fm(op.font, device);
                std::vector<std::string> lines = p->box.wrap ? p->lines : std::vector<std::string>{p->text};
                // Text that is not top-aligned is placed so that its last line ends at the bottom
                // edge: with a bottom of 100, a line height of 15 and two lines, the first starts
                // at 70. Rotated text starts from 0 instead, because run() moves the origin to the
                // anchor.
                int y = p->box.valign == VAlign::Top ? p->box.rect.top
                                                     : p->box.rect.bottom - fm.height() * int(lines.size());
                if (p->rotate) y = 0;
                for (const std::string& l : lines) {
                    const QString s = ui::qtText(Font{}, l);
                    const int w = fm.horizontalAdvance(s);
                    const Rect& r = p->box.rect;
                    // Centred text splits the spare width: left 10, right 110 and a text 40 wide
                    // give (10 + 110 - 40) / 2 = 40.
                    int x = p->box.align == HAlign::Left    ? r.left
                            : p->box.align == HAlign::Right ? r.right - w
                                                            : (r.left + r.right - w) / 2;
                    if (p->rotate) x = 0;
                    // drawText at a point takes the baseline, not the top of the line, hence the
                    // added ascent.
                    op.texts.push_back({s, QPointF(x, y + fm.ascent())});
                    y += fm.height();
                }
            }
            ops_.push_back(std::move(op));
        }
    }

    void run(QPainter& painter) {
        painter.setBackground(Qt::white);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Follows the recorded background mode, because fill() needs it to decide whether white
        // goes under a hatch. It starts opaque, matching the painter set up above.
        bool opaque = true;
        for (const Op& op : ops_) {
            const Primitive& p = *op.p;
            switch (p.kind) {
            case Primitive::Kind::Background:
                opaque = p.mode == BackgroundMode::Opaque;
                painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
                break;
            case Primitive::Kind::Line:
            case Primitive::Kind::Polyline: {
                // Only a slanted first segment turns antialiasing on: (0,0) to (10,0) stays sharp,
                // while (0,0) to (10,5) is smoothed. The size test comes first so that points[1]
                // is not read from a single-point line.
                painter.setRenderHint(QPainter::Antialiasing, p.points.size() > 1 && p.points[0].x != p.points[1].x &&
                                                                   p.points[0].y != p.points[1].y);
                painter.setPen(op.pen);
                QPolygonF poly;
                // Half a pixel moves each point from a pixel's corner to its centre.
                for (const Point& q : p.points) poly << QPointF(q.x + 0.5, q.y + 0.5);
                painter.drawPolyline(poly);
                break;
            }
            case Primitive::Kind::Rect: {
                const QRectF r(p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
                // The fill comes before the outline, which would otherwise be painted over.
                if (p.brush) fill(painter, r, *p.brush, opaque, false);
                if (p.pen) {
                    painter.setRenderHint(QPainter::Antialiasing, false);
                    painter.setPen(op.pen);
                    // Brushes stay set on the painter, so one left by an earlier path or ellipse
                    // would fill this rectangle too.
                    painter.setBrush(Qt::NoBrush);
                    // Pulls the outline in by half a pixel on each side: a rectangle from 10 to 20
                    // is outlined from 10.5 to 19.5, which keeps a one-pixel line inside its
                    // bounds.
                    painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
                }
                break;
            }
            case Primitive::Kind::Path: {
                QPolygonF poly;
                for (const Point& q : p.points) poly << QPointF(q.x, q.y);
                painter.setRenderHint(QPainter::Antialiasing, true);
                // A primitive without a pen needs NoPen set explicitly, or the previous
                // primitive's pen would outline it.
                painter.setPen(p.pen ? op.pen : QPen(Qt::NoPen));
                painter.setBrush(p.brush ? QBrush(QColor(192, 192, 192)) : QBrush(Qt::NoBrush));
                painter.drawPolygon(poly);
                break;
            }
            case Primitive::Kind::Ellipse: {
                const QRectF r(p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setPen(p.pen ? op.pen : QPen(Qt::NoPen));
                painter.setBrush(p.brush ? QBrush(qc(p.brush->color)) : QBrush(Qt::NoBrush));
                painter.drawEllipse(r);
                break;
            }
            case Primitive::Kind::Text:
                painter.setFont(op.font);
                painter.setPen(qc(p.box.color));
                if (p.rotate) {
                    // The shift and the quarter turn must not reach the primitives that follow, so
                    // they are undone by restore(). Within them the text sits at x 0 and one
                    // ascent down, and reads from bottom to top.
                    painter.save();
                    painter.translate(p.anchor.x, p.anchor.y);
                    painter.rotate(-90);
                    for (const auto& [s, at] : op.texts) painter.drawText(at, s);
                    painter.restore();
                } else {
                    for (const auto& [s, at] : op.texts) painter.drawText(at, s);
                }
                break;
            case Primitive::Kind::Bezier:
                break;
            }
        }
    }

private:
    struct Op {
        const Primitive* p = nullptr;
        QPen pen;
        QFont font;
        std::vector<std::pair<QString, QPointF>> texts;
    };

    static Font fontOf(const RecordingCanvas& rec, const std::string& name) {
        (void)rec;
        // Built once, on first use, for 96 dpi, the resolution main passes to each measure() call.
        // A name that matches no font falls back to the small one.
        static const ReportFonts f96 = ReportFonts::forSurface(96, 96);
        for (const Font* f : f96.all())
            if (f->name == name) return *f;
        return f96.small;
    }

    QPen pen(const Pen& p) const {
        QPen q(qc(p.color));
        // Width 0 is Qt's one-pixel cosmetic line at any scale. Other pens get at least 1, so that
        // a recorded width of 0 does not turn into that case.
        q.setWidth(p.cosmetic ? 0 : std::max(1, p.width));
        q.setCosmetic(p.cosmetic);
        switch (p.style) {
        case PenStyle::Dot: q.setStyle(Qt::DotLine); break;
        case PenStyle::Dash: q.setStyle(Qt::DashLine); break;
        case PenStyle::DashDot: q.setStyle(Qt::DashDotLine); break;
        case PenStyle::DashDotDot: q.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
        return q;
    }

    // Solid brushes use their own colour, and other kinds except hatches a flat grey. Hatches are
    // drawn as separate lines clipped to the rectangle, so their cost grows with its size.
    void fill(QPainter& painter, const QRectF& r, const Brush& b, bool opaque, bool) const {
        if (b.kind != BrushKind::Hatch) {
            painter.fillRect(r, b.kind == BrushKind::Solid ? qc(b.color) : QColor(192, 192, 192));
            return;
        }
        painter.save();
        painter.setClipRect(r);
        // In opaque mode the gaps between the lines turn white; in transparent mode what was drawn
        // earlier shows through.
        if (opaque) painter.fillRect(r, Qt::white);
        QPen pen(qc(b.color));
        // At 96 dpi the line is 0.75 * 96 / 72 = 1 pixel wide, and the step below is 6 * 96 / 72 =
        // 8 pixels.
        pen.setWidthF(0.75 * dpi_ / 72.0);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const double step = 6.0 * dpi_ / 72.0;
        const double h = r.height();
        auto diagonals = [&](bool forward) {
            // Each line runs h to the right over the rectangle's height, so the first must start
            // about h left of it to cover the corner. Rounding down to a multiple of step keeps
            // neighbouring rectangles' hatches in line: left 100 and h 50 at step 8 start at 48.
            // The clip removes the overhang.
            for (double x = std::floor((r.left() - h) / step) * step; x <= r.right() + h; x += step) {
                if (forward) painter.drawLine(QPointF(x, r.top()), QPointF(x + h, r.bottom()));
                else painter.drawLine(QPointF(x, r.bottom()), QPointF(x + h, r.top()));
            }
        };
        // A hatch that is neither Forward nor Backward passes both tests and gets both sets of
        // lines.
        if (b.hatch != Hatch::Backward) diagonals(true);
        if (b.hatch != Hatch::Forward) diagonals(false);
        painter.restore();
    }

    int dpi_;
    std::vector<Op> ops_;
};

// Median milliseconds for one image: through drawChart, and through the replay.
struct Figures {
    double chart = 0, direct = 0;
};

Figures measure(const ChartRequest& request, int width, int height, int dpi, int runs) {
    BenchSettings settings;
    const ReportFonts fonts = ReportFonts::forSurface(dpi, dpi);
    QImage image(width, height, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre: 96 / 0.0254 rounds to 3780. It must be set
    // before the metrics and the replay measure text against this image.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);

    ui::QtTextMetrics metrics(&image);
    DeviceInfo device;
    device.dpiX = device.dpiY = dpi;
    RecordingCanvas rec(device, request.rect, metrics);
    // Records the same request that is timed below, once and off the clock, so both sides draw the
    // same chart.
    drawChart(rec, fonts, settings, request);
    Replay replay(rec, &image, dpi);

    std::vector<double> chart, direct;
    QElapsedTimer timer;
    // The two sides take turns within each run, so a change in the machine's speed falls on both.
    // Each side's time includes clearing the image.
    for (int i = 0; i < runs; ++i) {
        timer.start();
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the timer is read, so any work left to its
            // end is counted.
            QPainter painter(&image);
            ui::QtCanvas canvas(painter, dpi, dpi);
            drawChart(canvas, fonts, settings, request);
        }
        chart.push_back(timer.nsecsElapsed() / 1e6);

        timer.start();
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            replay.run(painter);
        }
        direct.push_back(timer.nsecsElapsed() / 1e6);
    }
    return {median(chart), median(direct)};
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) quick = quick || std::strcmp(argv[i], "--quick") == 0;
    QApplication app(argc, argv);
    // Comes after QApplication, whose constructor can take over the environment's locale on Unix,
    // and before the group text is formatted.
    std::setlocale(LC_NUMERIC, "C");
    // Odd counts give the median a true middle: the 21st of 41 or the 151st of 301.
    const int runs = quick ? 41 : 301;

    GroupSet set = benchGroups();
    ScoreSlots scores;
    const double patient[7] = {92.5, 88, 85, 80, 75, 60, 45};
    for (int s = 0; s < 7; ++s) scores[s] = patient[s];

    std::printf("runs: %d\n", runs);
    double worst = 0;
    Figures total, totalPreview;
    const std::pair<const char*, ChartType> types[] = {
        {"bar", ChartType::Bar}, {"percent", ChartType::Percent}, {"z", ChartType::ZScore}};
    for (const auto& [name, type] : types) {
        ChartRequest r;
        r.scores = scores;
        r.visual = true;
        r.texts = ChartTexts{"Example, Pat", "Illustrative", "Aug 8, 2024"};
        r.type = type;
        r.groups = &set;
        r.regression = type == ChartType::ZScore;
        r.rect = Rect{2, 2, 748, 1998};
        r.decorate = true;
        const Figures chart = measure(r, 750, 2000, 96, runs);
        r.rect = Rect{5, -7, 395, 262};
        r.decorate = false;
        const Figures preview = measure(r, 400, 267, 96, runs);
        std::printf("%s_chart_ms: %.3f\n%s_direct_ms: %.3f\n%s_preview_ms: %.3f\n%s_preview_direct_ms: %.3f\n", name,
                    chart.chart, name, chart.direct, name, preview.chart, name, preview.direct);
        // Compares each chart type and image size by itself, so one slow case shows even when the
        // sums hide it.
        worst = std::max({worst, chart.chart / chart.direct, preview.chart / preview.direct});
        total.chart += chart.chart;
        total.direct += chart.direct;
        totalPreview.chart += preview.chart;
        totalPreview.direct += preview.direct;
    }
    std::printf("chart_ms: %.3f\ndirect_ms: %.3f\npreview_ms: %.3f\npreview_direct_ms: %.3f\n", total.chart,
                total.direct, totalPreview.chart, totalPreview.direct);
    std::printf("worst_case_ratio: %.3f\n", worst);
    // Sums first, then divides, so slower charts weigh more: 2 + 2 + 8 ms against 1 + 1 + 8 ms
    // gives 1.20, though single cases reach 2.00.
    std::printf("chart_ratio: %.3f\n",
                std::max(total.chart / total.direct, totalPreview.chart / totalPreview.direct));
    return 0;
}
