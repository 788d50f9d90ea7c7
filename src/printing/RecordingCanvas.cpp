/*
 * Records drawing calls as primitives, page by page, and writes them out as JSON instead of
 * drawing them. Each drawing call appends to the latest page, so the order of the calls is kept.
 * Measuring goes to the metrics object given at construction, and the fonts, widths and line
 * heights used are collected on the way. json() puts the device, those collections and the pages
 * into one document, so it is called once the drawing is done.
 */
#include "printing/RecordingCanvas.h"

#include <cstdio>

#include "platform/Text1252.h"

namespace torv {

// Converts to UTF-8 before escaping, so that characters beyond ASCII pass through as the bytes
// JSON text expects.
std::string jsonString(std::string_view text1252) {
    const std::string utf8 = cp1252ToUtf8(text1252);
    std::string out = "\"";
    for (const char ch : utf8) {
        // Where char is signed, the bytes of a multi-byte character are negative and would pass
        // the test for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // JSON forbids raw control characters below 0x20; 0x7F is escaped along with them.
            // Byte 0x01 becomes a backslash followed by u0001, six characters that fit buf with
            // the terminator.
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

namespace {

std::string num(int v) { return std::to_string(v); }
std::string pair(int a, int b) { return "[" + num(a) + ", " + num(b) + "]"; }
std::string point(Point p) { return pair(p.x, p.y); }
std::string rect(const Rect& r) {
    return "[" + num(r.left) + ", " + num(r.top) + ", " + num(r.right) + ", " + num(r.bottom) + "]";
}
std::string color(Color c) { return "[" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + "]"; }
std::string boolean(bool b) { return b ? "true" : "false"; }

// An absent pen is written as null, which tells a shape without an outline from one with a default
// pen.
std::string pen(const std::optional<Pen>& p) {
    if (!p) return "null";
    // These tables are indexed by enum value, so they must keep the order of PenStyle, PenCap and
    // PenJoin. A new enumerator without an entry here would read past the end.
    static const char* const styles[] = {"solid", "insideframe", "dot", "dash", "dashdot", "dashdotdot"};
    static const char* const caps[] = {"round", "flat", "square"};
    static const char* const joins[] = {"round", "miter", "bevel"};
    return std::string("{\"style\": \"") + styles[static_cast<int>(p->style)] + "\", \"width\": " + num(p->width) +
           ", \"color\": " + color(p->color) + ", \"cap\": \"" + caps[static_cast<int>(p->cap)] +
           "\", \"join\": \"" + joins[static_cast<int>(p->join)] + "\", \"cosmetic\": " + boolean(p->cosmetic) + "}";
}

std::string brush(const std::optional<Brush>& b) {
    if (!b) return "null";
    switch (b->kind) {
    case BrushKind::Solid:
        return "{\"solid\": " + color(b->color) + "}";
    case BrushKind::Hatch: {
        // Follows the order of Hatch: Backward, Forward, Cross.
        static const char* const hatches[] = {"bdiagonal", "fdiagonal", "diagcross"};
        return std::string("{\"hatch\": \"") + hatches[static_cast<int>(b->hatch)] + "\", \"color\": " +
               color(b->color) + "}";
    }
    // The stock brush is written by name alone; its color is left out.
    case BrushKind::StockLightGray:
        break;
    }
    return "{\"stock\": \"light_gray\"}";
}

// Writes the points from `from` up to but not including `to`, stopping at the end of the list. The
// defaults give the whole list, while 1 and 3 give the two control points of a curve.
std::string points(const std::vector<Point>& ps, std::size_t from = 0, std::size_t to = std::string::npos) {
    std::string out = "[";
    for (std::size_t i = from; i < ps.size() && i < to; ++i) {
        if (i > from) out += ", ";
        out += point(ps[i]);
    }
    return out + "]";
}

std::string primitive(const Primitive& p) {
    using K = Primitive::Kind;
    switch (p.kind) {
    case K::Text: {
        static const char* const aligns[] = {"left", "center", "right"};
        std::string out = "{\"type\": \"text\", \"font\": " + jsonString(p.font) + ", \"text\": " + jsonString(p.text) +
                          ", \"rect\": " + rect(p.box.rect) + ", \"align\": \"" +
                          aligns[static_cast<int>(p.box.align)] + "\", \"valign\": \"" +
                          (p.box.valign == VAlign::Top ? "top" : "bottom") + "\", \"wrap\": " + boolean(p.box.wrap) +
                          ", \"clip\": " + boolean(p.box.clip) + ", \"color\": " + color(p.box.color) +
                          ", \"rotate\": " + num(p.rotate) + ", \"anchor\": " + point(p.anchor);
        // Broken lines are written only for wrapping text; without wrapping there is no "lines"
        // key.
        if (p.box.wrap) {
            out += ", \"lines\": [";
            for (std::size_t i = 0; i < p.lines.size(); ++i) out += (i ? ", " : "") + jsonString(p.lines[i]);
            out += "]";
        }
        return out + "}";
    }
    case K::Line:
        // Indexes without a check, relying on line() storing exactly two points. The curve below
        // relies in the same way on the four that bezier() stores.
        return "{\"type\": \"line\", \"from\": " + point(p.points[0]) + ", \"to\": " + point(p.points[1]) +
               ", \"pen\": " + pen(p.pen) + "}";
    case K::Polyline:
        return "{\"type\": \"polyline\", \"points\": " + points(p.points) + ", \"pen\": " + pen(p.pen) + "}";
    case K::Rect:
        return "{\"type\": \"rect\", \"rect\": " + rect(p.rect) + ", \"pen\": " + pen(p.pen) +
               ", \"brush\": " + brush(p.brush) + "}";
    case K::Path:
        return "{\"type\": \"path\", \"points\": " + points(p.points) + ", \"brush\": " + brush(p.brush) +
               ", \"pen\": " + pen(p.pen) + "}";
    case K::Ellipse:
        return "{\"type\": \"ellipse\", \"rect\": " + rect(p.rect) + ", \"pen\": " + pen(p.pen) +
               ", \"brush\": " + brush(p.brush) + "}";
    case K::Bezier:
        return "{\"type\": \"bezier\", \"from\": " + point(p.points[0]) + ", \"controls\": " + points(p.points, 1, 3) +
               ", \"to\": " + point(p.points[3]) + ", \"pen\": " + pen(p.pen) + "}";
    // Leaves the switch for the return below, which writes the background mode.
    case K::Background:
        break;
    }
    return std::string("{\"type\": \"background\", \"mode\": \"") +
           (p.mode == BackgroundMode::Opaque ? "opaque" : "transparent") + "\"}";
}

// Copies what the pointer refers to, so the recording does not depend on the caller's pen or brush
// living on.
template <class T>
std::optional<T> maybe(const T* p) {
    return p ? std::optional<T>(*p) : std::nullopt;
}

// A shape that may be outlined, filled, or both.
Primitive shape(Primitive::Kind kind, const Pen* pen, const Brush* brush) {
    Primitive p;
    p.kind = kind;
    p.pen = maybe(pen);
    p.brush = maybe(brush);
    return p;
}

}  // namespace

// The metrics object is kept by reference and must outlive the canvas.
RecordingCanvas::RecordingCanvas(const DeviceInfo& device, const Rect& drawRect, TextMetrics& metrics)
    : device_(device), drawRect_(drawRect), metrics_(metrics) {}

void RecordingCanvas::beginPage(int number) {
    RecordedPage p;
    p.page = number;
    pages_.push_back(std::move(p));
}

// Drawing before any beginPage opens page 1. Use the reference at once, since a further beginPage
// may move the pages.
RecordedPage& RecordingCanvas::page() {
    if (pages_.empty()) beginPage(1);
    return pages_.back();
}

// The first font seen under a name stays; a later one with the same name but other properties does
// not replace it. Names must therefore be unique among the fonts of a recording.
void RecordingCanvas::noteFont(const Font& font) { fonts_.emplace(font.name, font); }

// Recorded as a primitive in sequence, because the mode affects only what is drawn after it.
void RecordingCanvas::setBackgroundMode(BackgroundMode mode) {
    Primitive p;
    p.kind = Primitive::Kind::Background;
    p.mode = mode;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::line(Point from, Point to, const Pen& pen) {
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.points = {from, to};
    p.pen = pen;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::polyline(const std::vector<Point>& points, const Pen& pen) {
    Primitive p;
    p.kind = Primitive::Kind::Polyline;
    p.points = points;
    p.pen = pen;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::rectangle(const Rect& r, const Pen* pen, const Brush* brush) {
    Primitive p = shape(Primitive::Kind::Rect, pen, brush);
    p.rect = r;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::path(const std::vector<Point>& points, const Brush* brush, const Pen* pen) {
    // The brush comes first in path() but the pen comes first in shape(), so the two change places
    // here.
    Primitive p = shape(Primitive::Kind::Path, pen, brush);
    p.points = points;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::ellipse(const Rect& r, const Pen* pen, const Brush* brush) {
    Primitive p = shape(Primitive::Kind::Ellipse, pen, brush);
    p.rect = r;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::bezier(Point from, Point control1, Point control2, Point to, const Pen& pen) {
    Primitive p;
    p.kind = Primitive::Kind::Bezier;
    p.points = {from, control1, control2, to};
    p.pen = pen;
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::text(const Font& font, std::string_view text, const TextBox& box) {
    noteFont(font);
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.font = font.name;
    p.text = std::string(text);
    p.box = box;
    p.rotate = font.rotate;
    const Rect& r = box.rect;
    // The anchor is the point of the box the text is aligned to, not a measured position. Centred
    // text between 10 and 15 gets x = 12, as the integer division drops the half.
    p.anchor.x = box.align == HAlign::Left ? r.left : box.align == HAlign::Right ? r.right : (r.left + r.right) / 2;
    p.anchor.y = box.valign == VAlign::Top ? r.top : r.bottom;
    if (box.wrap) {
        // Wrapping through textWidth also records the width of each piece tried, including those
        // that turned out too wide.
        p.lines = wrapText(text, r.width(), [&](std::string_view s) { return textWidth(font, s); });
    }
    // What a surface measures to place the lines, so a checker can redo it.
    lineHeight(font);
    if (box.wrap) {
        // wrapText does not measure a line's first word on its own, so a line of one word would
        // otherwise have no recorded width.
        for (const std::string& line : p.lines) textWidth(font, line);
    } else {
        textWidth(font, text);
    }
    page().primitives.push_back(std::move(p));
}

void RecordingCanvas::verticalText(const Font& font, std::string_view text, int x, int y, Color color) {
    noteFont(font);
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.font = font.name;
    p.text = std::string(text);
    const int w = textWidth(font, text);
    const int h = lineHeight(font);
    // The text runs up from y, so its width becomes the box's height and its line height the box's
    // width. A width of 80 and a line height of 12 at (100, 500) give the box 100, 420, 112, 500.
    p.box.rect = Rect{x, y - w, x + h, y};
    p.box.align = HAlign::Left;
    p.box.valign = VAlign::Bottom;
    p.box.clip = false;
    p.box.color = color;
    // The rotation is taken from the font and not set here, so the caller has to pass one that is
    // already turned upwards.
    p.rotate = font.rotate;
    p.anchor = Point{x, y};
    page().primitives.push_back(std::move(p));
}

int RecordingCanvas::textWidth(const Font& font, std::string_view text) {
    noteFont(font);
    const int w = metrics_.width(font, text);
    // The key joins font name and text with '|'. Measuring the same text again in a font of that
    // name overwrites the entry instead of adding one.
    widths_[font.name + "|" + std::string(text)] = w;
    return w;
}

int RecordingCanvas::lineHeight(const Font& font) {
    noteFont(font);
    const int h = metrics_.lineHeight(font);
    lineHeights_[font.name] = h;
    return h;
}

// A second call on the same page replaces the first. A page without a call is written with null as
// its content.
void RecordingCanvas::markContent(const Rect& content) { page().content = content; }

// The pointers lead into the recorded pages, so they hold only until more is recorded or the
// canvas is gone.
std::vector<const Primitive*> RecordingCanvas::all() const {
    std::vector<const Primitive*> out;
    for (const RecordedPage& p : pages_)
        for (const Primitive& q : p.primitives) out.push_back(&q);
    return out;
}

// Compares the whole Windows-1252 text exactly. Wrapped text is found by its unbroken form, not by
// its single lines, and vertical text is found too, as it is recorded as the same kind.
std::vector<const Primitive*> RecordingCanvas::texts(std::string_view text) const {
    std::vector<const Primitive*> out;
    for (const Primitive* p : all())
        if (p->kind == Primitive::Kind::Text && p->text == text) out.push_back(p);
    return out;
}

std::string RecordingCanvas::json() const {
    std::string out = "{\"device\": {\"dpi\": " + pair(device_.dpiX, device_.dpiY) +
                      ", \"phys\": " + pair(device_.physWidth, device_.physHeight) +
                      ", \"offset\": " + pair(device_.offsetX, device_.offsetY) + ", \"rect\": " + rect(drawRect_) +
                      "},\n \"fonts\": {";
    // Marks the first entry of each object, since a comma goes before the others and JSON allows
    // none after the last. It has to be set again before each collection.
    bool first = true;
    for (const auto& [name, f] : fonts_) {
        out += (first ? "" : ", ") + jsonString(name) + ": {\"face\": " + jsonString(f.face) +
               ", \"em\": " + num(f.em) + ", \"bold\": " + boolean(f.bold) + ", \"italic\": " + boolean(f.italic) +
               ", \"rotate\": " + num(f.rotate) + "}";
        first = false;
    }
    out += "},\n \"metrics\": {\"widths\": {";
    first = true;
    for (const auto& [key, w] : widths_) {
        out += (first ? "\n  " : ",\n  ") + jsonString(key) + ": " + num(w);
        first = false;
    }
    out += "}, \"line_heights\": {";
    first = true;
    for (const auto& [key, h] : lineHeights_) {
        out += (first ? "" : ", ") + jsonString(key) + ": " + num(h);
        first = false;
    }
    out += "}},\n \"pages\": [";
    // Without recorded pages the loop adds nothing and "pages" is an empty list, which is still
    // valid JSON.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const RecordedPage& p = pages_[i];
        out += std::string(i ? ",\n" : "\n") + "  {\"page\": " + num(p.page) +
               ", \"content\": " + (p.content ? rect(*p.content) : std::string("null")) + ", \"primitives\": [";
        for (std::size_t j = 0; j < p.primitives.size(); ++j)
            out += std::string(j ? ",\n   " : "\n   ") + primitive(p.primitives[j]);
        out += "]}";
    }
    return out + "]}\n";
}

}  // namespace torv
