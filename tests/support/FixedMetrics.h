// Text measures a test can count by hand: every character is `charWidth`
// wide and every line `lineHeight` high, whatever the font.
#pragma once

#include <string_view>

#include "printing/Canvas.h"
#include "printing/PrintJob.h"

namespace torv::testing {

class FixedMetrics : public TextMetrics {
public:
    explicit FixedMetrics(int charWidth = 10, int lineHeight = 20) : charWidth_(charWidth), lineHeight_(lineHeight) {}
    int width(const Font&, std::string_view text) override { return static_cast<int>(text.size()) * charWidth_; }
    int lineHeight(const Font&) override { return lineHeight_; }

private:
    int charWidth_;
    int lineHeight_;
};

// Letter paper at `dpi` with the printable area `offset` in from every edge.
inline PrintInfo letterInfo(int dpiX, int dpiY, int offsetX = 0, int offsetY = 0) {
    PrintInfo info;
    info.device.dpiX = dpiX;
    info.device.dpiY = dpiY;
    info.device.physWidth = dpiX * 17 / 2;
    info.device.physHeight = dpiY * 11;
    info.device.offsetX = offsetX;
    info.device.offsetY = offsetY;
    info.drawRect = Rect{0, 0, info.device.physWidth - 2 * offsetX, info.device.physHeight - 2 * offsetY};
    return info;
}

}  // namespace torv::testing
