#include <gtest/gtest.h>

#include "administration/ScreenGrid.h"

namespace torv {
namespace {

TEST(ScreenGrid, ScalesEachValueOnItsOwn) {
    const ScreenGrid grid{800, 600};
    EXPECT_EQ(grid.h(30), 38);   // 37.5
    EXPECT_EQ(grid.h(640), 800);
    EXPECT_EQ(grid.v(290), 363);  // 362.5
    EXPECT_EQ(grid.v(10), 13);   // 12.5
    EXPECT_EQ(grid.fontPixels(24), 30);
    EXPECT_EQ((ScreenGrid{640, 100}.fontPixels(1)), 1);  // 0.2 would vanish
    EXPECT_EQ(ScreenGrid{}.h(123), 123);
}

TEST(ScreenGrid, StudyStepBoxes) {
    struct Case {
        ScreenGrid grid;
        int row, rows;
        GridRect first, second;
    };
    const Case cases[] = {
        // margin 10, rows 460 high in all, word boxes 4/5 of the width
        {{640, 480}, 0, 5, {128, 10, 512, 39}, {384, 10, 512, 39}},
        // margin 12.5 -> 13; box height 587 * 40 / 480 = 48.9 -> 49; row 2 of 10 at 13 + 114
        {{800, 600}, 2, 10, {160, 127, 640, 49}, {480, 127, 640, 49}},
        // margin 16; box height 752 * 40 / 480 = 62.7 -> 63; row 9 at 16 + 9 * 736 / 10, truncated
        {{1024, 768}, 9, 10, {204, 678, 819, 63}, {614, 678, 819, 63}},
    };
    for (const auto& c : cases) {
        const StudyStepBoxes boxes = studyStepBoxes(c.grid, c.row, c.rows);
        EXPECT_EQ(boxes.first, c.first) << c.grid.width << " row " << c.row;
        EXPECT_EQ(boxes.second, c.second) << c.grid.width << " row " << c.row;
    }
}

TEST(ScreenGrid, StudyStepsAreDueWholePeriodsAfterTheStart) {
    EXPECT_EQ(studyStepDueNs(1000, 0, 2000), 1000);
    EXPECT_EQ(studyStepDueNs(1000, 3, 2000), 1000 + 6'000'000'000LL);
    // A long list at a long period stays exact where a 32-bit product would wrap.
    EXPECT_EQ(studyStepDueNs(0, 500, 5000), 2'500'000'000'000LL);
}

}  // namespace
}  // namespace torv
