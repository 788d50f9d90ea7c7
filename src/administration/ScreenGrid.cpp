/*
 * Scales 640 x 480 grid values to the screen and places the two word boxes of a study row.
 */
#include "administration/ScreenGrid.h"

#include <algorithm>

#include "platform/Numbers.h"

namespace torv {

int ScreenGrid::h(int value) const { return mulDiv(value, width, 640); }
int ScreenGrid::v(int value) const { return mulDiv(value, height, 480); }
int ScreenGrid::fontPixels(int size) const { return std::max(1, mulDiv(size, height, 480)); }

StudyStepBoxes studyStepBoxes(const ScreenGrid& grid, int row, int rowCount) {
    const int m = mulDiv(grid.height, 10, 480);
    const int top = m, bottom = grid.height - m, right = grid.width;
    const int w = mulDiv(right, 4, 5);
    const int h = mulDiv(bottom, 40, 480);
    // Multiplying before dividing keeps truncation from adding up: at height 480, row 3 of 11
    // starts at 10 + 1380 / 11 = 135, not 10 + 3 * 41 = 133.
    const int y = top + row * (bottom - top) / rowCount;
    return {{right / 5, y, w, h}, {3 * right / 5, y, w, h}};
}

}  // namespace torv
