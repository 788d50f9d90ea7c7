// The Canvas on a QPainter: screen widgets, QImage, QPrinter and QPdfWriter
// all draw pages and charts through it, and QtTextMetrics measures the same
// fonts on a target device for recordings.
#pragma once

#include <QFont>
#include <QString>
#include <map>
#include <string>

#include "printing/Canvas.h"

class QPainter;
class QPainterPath;
class QPaintDevice;
class QPen;

namespace torv::ui {

// "Arial" is drawn in Liberation Sans, the symbol face in DejaVu Sans; the
// pixel size is the em height.
QFont qtFont(const Font& font);
// The text as the font shows it: Windows-1252, or the two symbol characters
// 0xFC (check mark) and 0xFB (cross) of the symbol face.
QString qtText(const Font& font, std::string_view text);

class QtTextMetrics final : public TextMetrics {
public:
    explicit QtTextMetrics(QPaintDevice* device) : device_(device) {}
    int width(const Font& font, std::string_view text) override;
    int lineHeight(const Font& font) override;

private:
    QPaintDevice* device_;
};

class QtCanvas final : public Canvas {
public:
    // The painter is active on its device; the resolution is the device's.
    explicit QtCanvas(QPainter& painter);
    QtCanvas(QPainter& painter, int dpiX, int dpiY);

    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    void beginPage(int number) override;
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

private:
    QPen qtPen(const Pen& pen) const;
    void fill(const QPainterPath& shape, const Brush& brush);
    void drawLine(const QString& text, const QFont& font, int x, int baseline);

    QPainter& painter_;
    int dpiX_;
    int dpiY_;
    bool opaque_ = true;
    QtTextMetrics metrics_;
};

}  // namespace torv::ui
