// The nine fonts every page and chart draws with, sized for one surface.
#pragma once

#include <array>

#include "printing/Canvas.h"

namespace torv {

struct ReportFonts {
    Font body;         // 12 pt
    Font heading;      // 24 pt
    Font bold;         // 12 pt bold
    Font title;        // 16 pt bold
    Font small;        // 10 pt
    Font large;        // 20 pt
    Font vertical;     // 12 pt bold, reading upwards; its height lies across the page
    Font italicSmall;  // 8 pt italic
    Font symbols;      // "Wingdings" 10 pt

    // Em heights are MulDiv(points, dpiY, 72), the vertical font's MulDiv(12, dpiX, 72).
    static ReportFonts forSurface(int dpiX, int dpiY);
    std::array<const Font*, 9> all() const;
};

}  // namespace torv
