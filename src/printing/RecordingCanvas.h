// A canvas that keeps every drawing call in order, measured through a given
// TextMetrics: core tests read its pages, torv-admin dumps them as JSON for
// archiving and for a checker that redoes the geometry independently.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "printing/Canvas.h"
#include "printing/PrintJob.h"

namespace torv {

struct Primitive {
    enum class Kind { Text, Line, Polyline, Rect, Path, Ellipse, Bezier, Background };
    Kind kind = Kind::Line;
    // text
    std::string font;
    std::string text;  // Windows-1252
    TextBox box;
    int rotate = 0;
    Point anchor;                    // the aligned end of the first line (the start of vertical text)
    std::vector<std::string> lines;  // wrapped text only
    // shapes: line and bezier use points as from, controls..., to
    std::vector<Point> points;
    Rect rect;
    std::optional<Pen> pen;
    std::optional<Brush> brush;
    BackgroundMode mode = BackgroundMode::Opaque;
};

struct RecordedPage {
    int page = 0;
    std::optional<Rect> content;
    std::vector<Primitive> primitives;
};

class RecordingCanvas final : public Canvas {
public:
    RecordingCanvas(const DeviceInfo& device, const Rect& drawRect, TextMetrics& metrics);

    // Drawing before the first page start goes to page 1.
    void beginPage(int number) override;

    int dpiX() const override { return device_.dpiX; }
    int dpiY() const override { return device_.dpiY; }
    void setBackgroundMode(BackgroundMode mode) override;
    void line(Point from, Point to, const Pen& pen) override;
    void polyline(const std::vector<Point>& points, const Pen& pen) override;
    void rectangle(const Rect& rect, const Pen* pen, const Brush* brush) override;
    void path(const std::vector<Point>& points, const Brush* brush, const Pen* pen) override;
    void ellipse(const Rect& rect, const Pen* pen, const Brush* brush) override;
    void bezier(Point from, Point control1, Point control2, Point to, const Pen& pen) override;
    void text(const Font& font, std::string_view text, const TextBox& box) override;
    void verticalText(const Font& font, std::string_view text, int x, int y, Color color) override;
    int textWidth(const Font& font, std::string_view text) override;
    int lineHeight(const Font& font) override;
    void markContent(const Rect& content) override;

    const std::vector<RecordedPage>& pages() const { return pages_; }
    // Every primitive of every page, in drawing order.
    std::vector<const Primitive*> all() const;
    // Text primitives whose text is `text`.
    std::vector<const Primitive*> texts(std::string_view text) const;

    // UTF-8 JSON of the device, fonts, measurements and pages.
    std::string json() const;

private:
    RecordedPage& page();
    void noteFont(const Font& font);

    DeviceInfo device_;
    Rect drawRect_;
    TextMetrics& metrics_;
    std::vector<RecordedPage> pages_;
    std::map<std::string, Font> fonts_;
    std::map<std::string, int> widths_;  // "FONT|TEXT"
    std::map<std::string, int> lineHeights_;
};

// JSON string literal of a Windows-1252 text, as UTF-8.
std::string jsonString(std::string_view text1252);

}  // namespace torv
