// The drawing surface of pages and charts. Texts are Windows-1252, every
// coordinate is an integer device unit, and pens and brushes come with each
// call, so a drawing never has to restore what an earlier one selected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Covers pixels left .. right-1 and top .. bottom-1, outline included.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Color&) const = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};

enum class PenStyle { Solid, InsideFrame, Dot, Dash, DashDot, DashDotDot };
enum class PenCap { Round, Flat, Square };
enum class PenJoin { Round, Miter, Bevel };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;  // 0: one device pixel
    Color color = kBlack;
    PenCap cap = PenCap::Round;
    PenJoin join = PenJoin::Round;
    // A cosmetic pen keeps its width whatever the surface scales; a geometric
    // one is `width` device units wide with the caps and joins given.
    bool cosmetic = true;

    static Pen thin(Color color = kBlack, PenStyle style = PenStyle::Solid) {
        return Pen{style, 0, color, PenCap::Round, PenJoin::Round, true};
    }
    static Pen geometric(int width, Color color, PenCap cap, PenJoin join) {
        return Pen{PenStyle::Solid, width, color, cap, join, false};
    }
    bool operator==(const Pen&) const = default;
};

enum class BrushKind { Solid, Hatch, StockLightGray };
enum class Hatch { Backward, Forward, Cross };  // "/", "\\", both

struct Brush {
    BrushKind kind = BrushKind::Solid;
    Color color = kWhite;
    Hatch hatch = Hatch::Backward;

    static Brush solid(Color c) { return Brush{BrushKind::Solid, c, Hatch::Backward}; }
    static Brush hatched(Hatch h, Color c) { return Brush{BrushKind::Hatch, c, h}; }
    static Brush lightGray() { return Brush{BrushKind::StockLightGray, Color{192, 192, 192}, Hatch::Backward}; }
    bool operator==(const Brush&) const = default;
};

// A font by its descriptor; `name` is the member of the report fonts it
// belongs to ("body", "vertical", ...), which recordings use as its key.
struct Font {
    std::string name;
    std::string face = "Arial";
    int em = 0;  // character (em) height in device units
    bool bold = false;
    bool italic = false;
    int rotate = 0;  // tenths of a degree counter-clockwise: 900 reads upwards
    bool operator==(const Font&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Bottom };

struct TextBox {
    Rect rect;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    bool clip = true;
    Color color = kBlack;
};

enum class BackgroundMode { Opaque, Transparent };

// Integer text measurement on one device.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual int width(const Font& font, std::string_view text) = 0;
    virtual int lineHeight(const Font& font) = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;

    // Starts page `number` (from 1). Pages start opaque: white behind text,
    // hatch gaps and pen-style gaps.
    virtual void beginPage(int number) = 0;
    virtual void setBackgroundMode(BackgroundMode mode) = 0;

    virtual void line(Point from, Point to, const Pen& pen) = 0;
    virtual void polyline(const std::vector<Point>& points, const Pen& pen) = 0;
    // Outline with `pen` and/or fill with `brush`; null skips either.
    virtual void rectangle(const Rect& rect, const Pen* pen, const Brush* brush) = 0;
    // Closed polygon: filled, then outlined.
    virtual void path(const std::vector<Point>& points, const Brush* brush, const Pen* pen) = 0;
    virtual void ellipse(const Rect& rect, const Pen* pen, const Brush* brush) = 0;
    virtual void bezier(Point from, Point control1, Point control2, Point to, const Pen& pen) = 0;

    // Text in a box, read horizontally whatever the font's rotation; wrapped
    // text breaks with wrapText on this canvas's measure.
    virtual void text(const Font& font, std::string_view text, const TextBox& box) = 0;
    // Upward-reading text starting at (x, y): it runs up from y, its cell to the right of x.
    virtual void verticalText(const Font& font, std::string_view text, int x, int y, Color color) = 0;

    virtual int textWidth(const Font& font, std::string_view text) = 0;
    virtual int lineHeight(const Font& font) = 0;

    // The content rectangle the page draws into (recordings keep it).
    virtual void markContent(const Rect& content) {}
};

// Greedy word wrapping on a single-line measure: breaks at blanks and line
// ends, a word wider than `width` stands alone on its line. Every surface
// breaks the same words this way.
std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure);

// The height of `text` wrapped to `width`.
int wrappedHeight(Canvas& canvas, const Font& font, std::string_view text, int width);

}  // namespace torv
