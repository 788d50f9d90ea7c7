// The test screens are drawn on a 640 x 480 grid scaled to the screen, each
// value rounded on its own; the study screen's word boxes and its step times
// follow from the same numbers.
#pragma once

#include <cstdint>

namespace torv {

struct GridRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GridRect&) const = default;
};

struct ScreenGrid {
    int width = 640;
    int height = 480;
    int h(int v) const;  // v * width / 640, rounded
    int v(int v) const;  // v * height / 480, rounded
    // A font size of the content in grid units, in pixels (at least 1).
    int fontPixels(int size) const;
};

// Where the two words of a study step stand: the screen less a margin at top
// and bottom, row `row` of `rowCount` one step lower each.
struct StudyStepBoxes {
    GridRect first, second;
};
StudyStepBoxes studyStepBoxes(const ScreenGrid& grid, int row, int rowCount);

// Step k is due k periods after the schedule's start, not one period after
// the last tick, so late ticks never add up.
inline std::int64_t studyStepDueNs(std::int64_t baseNs, int step, int displayMs) {
    return baseNs + static_cast<std::int64_t>(step) * displayMs * 1'000'000LL;
}

}  // namespace torv
