/*
 * Builds the report fonts for one surface by scaling point sizes to em heights in its own pixels:
 * 12 pt at 600 dpi becomes 12 * 600 / 72 = 100.
 */
#include "printing/ReportFonts.h"

#include "platform/Numbers.h"

namespace torv {
namespace {

Font make(const char* name, const char* face, int em, bool bold, bool italic, int rotate) {
    Font f;
    f.name = name;
    f.face = face;
    f.em = em;
    f.bold = bold;
    f.italic = italic;
    f.rotate = rotate;
    return f;
}

}  // namespace

ReportFonts ReportFonts::forSurface(int dpiX, int dpiY) {
    auto y = [dpiY](int points) { return mulDiv(points, dpiY, 72); };
    ReportFonts f;
    f.body = make("body", "Arial", y(12), false, false, 0);
    f.heading = make("heading", "Arial", y(24), false, false, 0);
    f.bold = make("bold", "Arial", y(12), true, false, 0);
    f.title = make("title", "Arial", y(16), true, false, 0);
    f.small = make("small", "Arial", y(10), false, false, 0);
    f.large = make("large", "Arial", y(20), false, false, 0);
    // Scaled by dpiX because the height of upward text is measured across the page.
    f.vertical = make("vertical", "Arial", mulDiv(12, dpiX, 72), true, false, 900);
    f.italicSmall = make("italicSmall", "Arial", y(8), false, true, 0);
    f.symbols = make("symbols", "Wingdings", y(10), false, false, 0);
    return f;
}

// The pointers lead into this object, so they dangle once it is gone; do not keep the result of a
// call on a temporary.
std::array<const Font*, 9> ReportFonts::all() const {
    return {&body, &heading, &bold, &title, &small, &large, &vertical, &italicSmall, &symbols};
}

}  // namespace torv
