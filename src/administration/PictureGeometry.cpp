#include "administration/PictureGeometry.h"

namespace torv {

namespace {

// The largest size of proportions pw : ph within w x h (w, h in units of
// 1/`den` pixel), truncated to whole pixels.
PixelSize scaledInto(long long w, long long h, long long den, PixelSize natural) {
    const long long pw = natural.width, ph = natural.height;
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return {};
    // Width-limited when w / pw <= h / ph.
    if (w * ph <= h * pw) return {static_cast<int>(w / den), static_cast<int>(ph * w / (pw * den))};
    return {static_cast<int>(pw * h / (ph * den)), static_cast<int>(h / den)};
}

}  // namespace

PixelSize naturalSize(long long himetricWidth, long long himetricHeight, int dpiX, int dpiY) {
    return {static_cast<int>((himetricWidth * dpiX + 1270) / 2540),
            static_cast<int>((himetricHeight * dpiY + 1270) / 2540)};
}

long long himetricOf(int pixels, int dotsPerMeter) {
    if (dotsPerMeter <= 0) dotsPerMeter = 3780;
    return (static_cast<long long>(pixels) * 100000 + dotsPerMeter / 2) / dotsPerMeter;
}

PixelRect presentationRect(int screenWidth, int screenHeight, PixelSize natural) {
    // Half the screen, in half pixels so an odd size loses nothing.
    const PixelSize s = scaledInto(screenWidth, screenHeight, 2, natural);
    return {(screenWidth - s.width) / 2, (screenHeight - s.height) / 2, s.width, s.height};
}

PixelRect fitRect(int boxWidth, int boxHeight, PixelSize natural) {
    const PixelSize s = scaledInto(boxWidth, boxHeight, 1, natural);
    return {(boxWidth - s.width) / 2, (boxHeight - s.height) / 2, s.width, s.height};
}

PixelRect stretchRect(int boxWidth, int boxHeight) {
    return {0, 0, boxWidth > 0 ? boxWidth : 0, boxHeight > 0 ? boxHeight : 0};
}

}  // namespace torv
