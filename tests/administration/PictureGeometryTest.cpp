/*
 * Pins the whole-number results of turning a picture's pixels into himetric units, then into
 * screen pixels, and of placing the result on a screen or in a box. In the first test himetricOf
 * feeds naturalSize; the placement tests start from literal sizes, so a rounding change shows at
 * the stage where it happens.
 */
#include <gtest/gtest.h>

#include "administration/PictureGeometry.h"

namespace torv {
namespace {

TEST(PictureGeometry, NaturalSizeFromThePicturesOwnDensityAndTheScreens) {
    struct Case {
        int pixels, dotsPerMeter, dpi;
        long long himetric;
        int natural;
    };
    for (const Case c : {
             Case{512, 3780, 96, 13545, 512},  // 96 dpi on 96: as many pixels
             Case{512, 0, 96, 13545, 512},     // none given: 96 dpi
             Case{300, 11811, 96, 2540, 96},   // 300 dpi: one inch
             Case{100, 3780, 120, 2646, 125},  // (2646 * 120 + 1270) / 2540 = 125.5 -> 125
             Case{1, 3780, 96, 26, 1},
         }) {
        SCOPED_TRACE(c.pixels);
        // Himetric is 0.01 mm, so 512 * 100000 / 3780 = 13544.97 -> 13545. A density of 0 must act
        // as 3780: an exact 96 dpi would give 13547.
        EXPECT_EQ(himetricOf(c.pixels, c.dotsPerMeter), c.himetric);
        EXPECT_EQ(naturalSize(c.himetric, c.himetric, c.dpi, c.dpi),
                  (PixelSize{c.natural, c.natural}));
    }
    // Each axis uses its own dpi: 5080 * 72 / 2540 = 144.
    EXPECT_EQ(naturalSize(2540, 5080, 96, 72), (PixelSize{96, 144}));
}

TEST(PictureGeometry, PresentationFillsAtMostHalfTheScreenCentred) {
    struct Case {
        int w, h;
        PixelSize natural;
        PixelRect rect;
    };
    for (const Case c : {
             Case{1280, 1024, {512, 256}, {320, 352, 640, 320}},
             Case{800, 800, {512, 256}, {200, 300, 400, 200}},
             // Smaller than half the screen: enlarged, proportions kept.
             Case{800, 800, {10, 20}, {300, 200, 200, 400}},
             // Height-limited on a wide screen.
             Case{1280, 1024, {100, 100}, {384, 256, 512, 512}},
             // Odd screen: half of 1279 is 639.5, truncated.
             Case{1279, 1024, {1000, 1}, {320, 512, 639, 0}},
         }) {
        SCOPED_TRACE(c.w);
        // The smaller ratio wins: 640 / 512 = 1.25 against 512 / 256 = 2 gives 640 x 320, with top
        // (1024 - 320) / 2 = 352.
        EXPECT_EQ(presentationRect(c.w, c.h, c.natural), c.rect);
    }
    // A zero side gives an empty rectangle at the centre.
    EXPECT_EQ(presentationRect(800, 800, {0, 10}), (PixelRect{400, 400, 0, 0}));
}

TEST(PictureGeometry, FitKeepsTheLimitingSideExactlyTheBoxsAndStretchFillsIt) {
    struct Case {
        int w, h;
        PixelSize natural;
        PixelRect rect;
    };
    for (const Case c : {
             // 101 / 49 * 49 is 100.99999999999999 in floating point: a pixel short.
             Case{101, 100, {49, 10}, {0, 40, 101, 20}},
             Case{100, 101, {10, 49}, {40, 0, 20, 101}},
             Case{340, 160, {300, 300}, {90, 0, 160, 160}},
             Case{360, 180, {720, 180}, {0, 45, 360, 90}},
         }) {
        SCOPED_TRACE(c.w);
        // The other side truncates: 10 * 101 / 49 = 20.6 -> 20.
        EXPECT_EQ(fitRect(c.w, c.h, c.natural), c.rect);
    }
    EXPECT_EQ(stretchRect(240, 100), (PixelRect{0, 0, 240, 100}));
}

}  // namespace
}  // namespace torv
