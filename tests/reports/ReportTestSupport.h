// Measures in proportion to each font's em height, a little wider than Arial,
// so "fits on the page" checks err on the safe side; and a page set up for
// recording one report.
#pragma once

#include <string>
#include <vector>

#include "printing/RecordingCanvas.h"
#include "printing/ReportFonts.h"
#include "support/FixedMetrics.h"

namespace torv::testing {

class EmMetrics : public TextMetrics {
public:
    int width(const Font& font, std::string_view text) override {
        return static_cast<int>(text.size()) * font.em * 3 / 5;
    }
    int lineHeight(const Font& font) override { return font.em * 23 / 20; }
};

// A4 at `dpi` with the printable area `offset` in from every edge.
inline PrintInfo a4Info(int dpi, int offset = 0) {
    PrintInfo info;
    info.device = DeviceInfo{dpi, dpi, dpi * 210 * 10 / 254, dpi * 297 * 10 / 254, offset, offset};
    info.drawRect =
        Rect{0, 0, info.device.physWidth - 2 * offset, info.device.physHeight - 2 * offset};
    return info;
}

// One recording of pages drawn with `draw(canvas, fonts, info)` for pages 1..last.
template <class Draw>
RecordingCanvas recordPages(PrintInfo info, TextMetrics& metrics, int last, Draw draw) {
    RecordingCanvas canvas(info.device, info.drawRect, metrics);
    const ReportFonts fonts = ReportFonts::forSurface(info.device.dpiX, info.device.dpiY);
    info.maxPage = last;
    for (int p = 1; p <= last; ++p) {
        canvas.beginPage(p);
        info.currentPage = p;
        draw(canvas, fonts, info);
    }
    return canvas;
}

// The texts of one page in drawing order.
inline std::vector<std::string> pageTexts(const RecordingCanvas& canvas, int page) {
    std::vector<std::string> out;
    for (const RecordedPage& p : canvas.pages())
        if (p.page == page)
            for (const Primitive& prim : p.primitives)
                if (prim.kind == Primitive::Kind::Text) out.push_back(prim.text);
    return out;
}

// The text primitives of one page whose text is `text`.
inline std::vector<const Primitive*> pageTexts(const RecordingCanvas& canvas, int page,
                                               std::string_view text) {
    std::vector<const Primitive*> out;
    for (const RecordedPage& p : canvas.pages())
        if (p.page == page)
            for (const Primitive& prim : p.primitives)
                if (prim.kind == Primitive::Kind::Text && prim.text == text) out.push_back(&prim);
    return out;
}

}  // namespace torv::testing
