// Where a picture is drawn: its natural size on the screen, the
// presentation's place for it, and the fit and stretch modes of a control.
// Exact integer arithmetic, so that the limiting side is always exactly the
// box's and no pixel is lost to rounding.
#pragma once

namespace torv {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Natural size in screen pixels from the picture's size in hundredths of a
// millimetre: (himetric * dpi + 1270) / 2540 on each axis.
PixelSize naturalSize(long long himetricWidth, long long himetricHeight, int dpiX, int dpiY);
// The size in hundredths of a millimetre of `pixels` at `dotsPerMeter`,
// rounded to the nearest (96 dpi, 3780 per metre, where a picture gives none).
long long himetricOf(int pixels, int dotsPerMeter);

// The presentation: the picture enlarged or reduced, proportions kept, to at
// most half the screen each way, size truncated, centred on the screen.
PixelRect presentationRect(int screenWidth, int screenHeight, PixelSize natural);
// Fit: proportions kept, as large as the box allows, centred in it.
PixelRect fitRect(int boxWidth, int boxHeight, PixelSize natural);
// Stretch: the whole box.
PixelRect stretchRect(int boxWidth, int boxHeight);

}  // namespace torv
