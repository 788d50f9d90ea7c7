/*
 * Turns drawing calls given in device pixels into QPainter calls on a painter that the caller owns
 * and must keep alive. Fonts, text and pens are first mapped to their Qt forms, and a shape with
 * both brush and pen is filled first so that its outline stays on top. Measuring and painting
 * share one font and text mapping, which keeps wrapping and alignment in step with the glyphs
 * drawn. Painter changes made for a single call are undone at its end, while the background mode
 * carries over from call to call.
 */
#include "printing/ui/QtCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

QColor qtColor(Color c) { return QColor(c.r, c.g, c.b); }

// A curved outline: antialiased, unfilled, the painter's state kept.
template <typename Draw>
void strokeSmooth(QPainter& painter, const QPen& pen, Draw draw) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    draw();
    painter.restore();
}

// Both qtFont and qtText ask this, so the substitute family and the character mapping switch
// together.
bool isSymbolFace(const std::string& face) { return face == "Wingdings"; }

}  // namespace

QFont qtFont(const Font& font) {
    QString family = QString::fromStdString(font.face);
    if (isSymbolFace(font.face)) family = QStringLiteral("DejaVu Sans");
    else if (font.face == "Arial") family = QStringLiteral("Liberation Sans");
    QFont f(family);
    // Qt rejects pixel sizes below 1, so an em of zero or less becomes 1.
    f.setPixelSize(std::max(1, font.em));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStyleHint(QFont::SansSerif);
    // Full-height outlines: hinting would move glyphs differently on screen and paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning, a character's advance does not depend on its neighbour through pair
    // adjustments.
    f.setKerning(false);
    return f;
}

QString qtText(const Font& font, std::string_view text) {
    if (!isSymbolFace(font.face)) return fromWin1252(std::string(text));
    QString out;
    for (const char ch : text) {
        // Where char is signed, the byte 0xFC reads as -4 and would never equal the constants
        // below.
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0xFC) out += QChar(0x2714);
        else if (c == 0xFB) out += QChar(0x2718);
        else out += fromWin1252(std::string(1, ch));
    }
    return out;
}

// Measures the converted text, not the raw bytes, because the symbol face replaces some characters
// by others of a different width.
int QtTextMetrics::width(const Font& font, std::string_view text) {
    return QFontMetrics(qtFont(font), device_).horizontalAdvance(qtText(font, text));
}

int QtTextMetrics::lineHeight(const Font& font) { return QFontMetrics(qtFont(font), device_).height(); }

// Reads the resolution from the painter's device, so the painter must already be active; otherwise
// device() is null.
QtCanvas::QtCanvas(QPainter& painter)
    : QtCanvas(painter, painter.device()->logicalDpiX(), painter.device()->logicalDpiY()) {}

// The given resolution scales dashes and hatching, but text is measured on the painter's own
// device. The white background brush is what Qt paints behind text and in dash gaps while the mode
// is opaque.
QtCanvas::QtCanvas(QPainter& painter, int dpiX, int dpiY)
    : painter_(painter), dpiX_(dpiX), dpiY_(dpiY), metrics_(painter.device()) {
    painter_.setBackground(QBrush(Qt::white));
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    setBackgroundMode(BackgroundMode::Opaque);
}

void QtCanvas::beginPage(int) { setBackgroundMode(BackgroundMode::Opaque); }

// The mode is also kept in opaque_ because fill() draws its hatching itself and has to lay the
// white ground on its own.
void QtCanvas::setBackgroundMode(BackgroundMode mode) {
    opaque_ = mode == BackgroundMode::Opaque;
    painter_.setBackgroundMode(opaque_ ? Qt::OpaqueMode : Qt::TransparentMode);
}

QPen QtCanvas::qtPen(const Pen& pen) const {
    QPen p(qtColor(pen.color));
    // A cosmetic pen may keep width 0, Qt's one-pixel line at any scale; other pens get at least
    // 1.
    const int width = std::max(pen.width, pen.cosmetic ? 0 : 1);
    p.setWidth(width);
    p.setCosmetic(pen.cosmetic);
    switch (pen.cap) {
    case PenCap::Round: p.setCapStyle(Qt::RoundCap); break;
    case PenCap::Flat: p.setCapStyle(Qt::FlatCap); break;
    case PenCap::Square: p.setCapStyle(Qt::SquareCap); break;
    }
    switch (pen.join) {
    case PenJoin::Round: p.setJoinStyle(Qt::RoundJoin); break;
    case PenJoin::Miter: p.setJoinStyle(Qt::MiterJoin); break;
    case PenJoin::Bevel: p.setJoinStyle(Qt::BevelJoin); break;
    }
    if (pen.style == PenStyle::Solid || pen.style == PenStyle::InsideFrame) {
        p.setStyle(Qt::SolidLine);
        return p;
    }
    // Dash lengths in points, so a dotted line stays dotted at 1200 dpi.
    const double unit = dpiX_ / 72.0 / std::max(1, width);
    const double dot = 1.5 * unit, dash = 6 * unit, gap = 2 * unit;
    QList<qreal> pattern;
    switch (pen.style) {
    case PenStyle::Dot: pattern = {dot, dot}; break;
    case PenStyle::Dash: pattern = {dash, gap}; break;
    case PenStyle::DashDot: pattern = {dash, gap, dot, gap}; break;
    default: pattern = {dash, gap, dot, gap, dot, gap}; break;
    }
    // Round or square caps would lengthen each dash by half the pen width at both ends and eat
    // into the gaps, so the pen's own cap is dropped here.
    p.setCapStyle(Qt::FlatCap);
    p.setDashPattern(pattern);
    return p;
}

// Solid brushes use their colour and the stock one a fixed grey, ignoring brush.color. Other kinds
// are hatched: the shape becomes a clip and lines are drawn across its bounding box.
void QtCanvas::fill(const QPainterPath& shape, const Brush& brush) {
    if (brush.kind == BrushKind::Solid || brush.kind == BrushKind::StockLightGray) {
        painter_.fillPath(shape, qtColor(brush.kind == BrushKind::Solid ? brush.color : Color{192, 192, 192}));
        return;
    }
    // Hatch lines of our own, 6 pt apart and 0.75 pt wide: pattern brushes
    // keep 8-pixel cells and print as a grey tint at high resolution.
    painter_.save();
    // Intersecting keeps a clip that is already set in force; replacing it would let the hatching
    // spill outside.
    painter_.setClipPath(shape, Qt::IntersectClip);
    const QRectF box = shape.boundingRect();
    // In transparent mode this is skipped and whatever lies beneath shows between the hatch lines.
    if (opaque_) painter_.fillRect(box, Qt::white);
    QPen pen(qtColor(brush.color));
    pen.setWidthF(0.75 * dpiX_ / 72.0);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    const double step = 6.0 * dpiX_ / 72.0;
    const double h = box.height();
    auto diagonals = [&](bool forward) {
        // Lines at 45 degrees anchored to the device origin, so neighbouring shapes line up.
        const double start = std::floor((box.left() - h - 0.0) / step) * step;
        for (double x = start; x <= box.right() + h; x += step) {
            if (forward)  // "\": down to the right
                painter_.drawLine(QPointF(x, box.top()), QPointF(x + h, box.bottom()));
            else  // "/": up to the right
                painter_.drawLine(QPointF(x, box.bottom()), QPointF(x + h, box.top()));
        }
    };
    // Cross takes both passes, giving a diagonal lattice.
    if (brush.hatch == Hatch::Forward || brush.hatch == Hatch::Cross) diagonals(true);
    if (brush.hatch == Hatch::Backward || brush.hatch == Hatch::Cross) diagonals(false);
    painter_.restore();
}

void QtCanvas::line(Point from, Point to, const Pen& pen) { polyline({from, to}, pen); }

void QtCanvas::polyline(const std::vector<Point>& points, const Pen& pen) {
    if (points.size() < 2) return;
    painter_.save();
    QPen p = qtPen(pen);
    painter_.setPen(p);
    // Starting at the second point makes &q - 1 valid, as vector elements are contiguous. A single
    // slanted segment turns antialiasing on for the entire polyline; purely horizontal and
    // vertical runs stay crisp.
    const bool straight = std::all_of(points.begin() + 1, points.end(), [&](const Point& q) {
        const Point& prev = *(&q - 1);
        return q.x == prev.x || q.y == prev.y;
    });
    painter_.setRenderHint(QPainter::Antialiasing, !straight);
    // Thin lines run through pixel centres, so they cover whole pixels.
    const double shift = pen.cosmetic || pen.width <= 1 ? 0.5 : 0.0;
    QPolygonF poly;
    for (const Point& q : points) poly << QPointF(q.x + shift, q.y + shift);
    painter_.drawPolyline(poly);
    painter_.restore();
}

void QtCanvas::rectangle(const Rect& r, const Pen* pen, const Brush* brush) {
    if (brush) {
        QPainterPath shape;
        shape.addRect(QRectF(r.left, r.top, r.width(), r.height()));
        fill(shape, *brush);
    }
    if (!pen) return;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    QPen p = qtPen(*pen);
    // Insetting by half the width keeps the ink inside: for edges 0 and 100 and a width of 4, the
    // centre line runs from 2 to 98 and the ink covers 0 to 100.
    const double w = pen->cosmetic ? 1.0 : std::max(1, pen->width);
    // Overrides the pen's join so that the corners stay square.
    p.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(p);
    painter_.setBrush(Qt::NoBrush);
    // The outline lies inside l..r-1 x t..b-1: the pen's centre line runs
    // half its width in from the edges.
    painter_.drawRect(QRectF(r.left + w / 2, r.top + w / 2, r.width() - w, r.height() - w));
    painter_.restore();
}

void QtCanvas::path(const std::vector<Point>& points, const Brush* brush, const Pen* pen) {
    // Guards points[0] below. Other lists are closed back to their first point, even when only
    // filled.
    if (points.empty()) return;
    QPainterPath shape;
    shape.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) shape.lineTo(points[i].x, points[i].y);
    shape.closeSubpath();
    if (brush) fill(shape, *brush);
    if (pen) strokeSmooth(painter_, qtPen(*pen), [&] { painter_.drawPath(shape); });
}

void QtCanvas::ellipse(const Rect& r, const Pen* pen, const Brush* brush) {
    QPainterPath shape;
    shape.addEllipse(QRectF(r.left, r.top, r.width(), r.height()));
    if (brush) fill(shape, *brush);
    if (pen) {
        // Only an InsideFrame pen is inset. With other styles the centre line follows the
        // rectangle's inscribed ellipse, so half the stroke falls outside it.
        const double w = pen->style == PenStyle::InsideFrame ? std::max(1, pen->width) : 0;
        strokeSmooth(painter_, qtPen(*pen), [&] {
            painter_.drawEllipse(QRectF(r.left + w / 2, r.top + w / 2, r.width() - w, r.height() - w));
        });
    }
}

void QtCanvas::bezier(Point from, Point c1, Point c2, Point to, const Pen& pen) {
    QPainterPath curve;
    curve.moveTo(from.x, from.y);
    curve.cubicTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
    strokeSmooth(painter_, qtPen(pen), [&] { painter_.drawPath(curve); });
}

// Takes the baseline, not the top of the line; callers add the font's ascent to the top first.
void QtCanvas::drawLine(const QString& text, const QFont& font, int x, int baseline) {
    painter_.setFont(font);
    painter_.drawText(QPointF(x, baseline), text);
}

void QtCanvas::text(const Font& font, std::string_view text, const TextBox& box) {
    const QFont f = qtFont(font);
    const QFontMetrics fm(f, painter_.device());
    const Rect& r = box.rect;
    std::vector<std::string> lines;
    if (box.wrap) lines = wrapText(text, r.width(), [&](std::string_view s) { return textWidth(font, s); });
    else lines.emplace_back(text);
    const int height = fm.height();
    // Anything but Top aligns the block's last line to the bottom edge: with bottom 500, height 20
    // and three lines, the first starts at 440. Text taller than the box runs past it unless clip
    // is set.
    int y = box.valign == VAlign::Top ? r.top : r.bottom - height * static_cast<int>(lines.size());
    painter_.save();
    if (box.clip) painter_.setClipRect(QRect(r.left, r.top, r.width(), r.height()), Qt::IntersectClip);
    painter_.setPen(qtColor(box.color));
    for (const std::string& line : lines) {
        const QString s = qtText(font, line);
        const int w = fm.horizontalAdvance(s);
        // Centring between 100 and 300 with a width of 60 gives x = 170. A line wider than the box
        // sticks out on both sides.
        const int x = box.align == HAlign::Left ? r.left : box.align == HAlign::Right ? r.right - w : (r.left + r.right - w) / 2;
        drawLine(s, f, x, y + fm.ascent());
        y += height;
    }
    painter_.restore();
}

void QtCanvas::verticalText(const Font& font, std::string_view text, int x, int y, Color color) {
    QFont f = qtFont(font);
    const QFontMetrics fm(f, painter_.device());
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-90);  // x now runs up the page, y to the right
    painter_.setPen(qtColor(color));
    // After the rotation, local (0, ascent) lies at x + ascent on the page: the text starts at y,
    // runs upwards, and has the top of its line at x. font.rotate is not consulted.
    drawLine(qtText(font, text), f, 0, fm.ascent());
    painter_.restore();
}

int QtCanvas::textWidth(const Font& font, std::string_view text) { return metrics_.width(font, text); }
int QtCanvas::lineHeight(const Font& font) { return metrics_.lineHeight(font); }

}  // namespace torv::ui
