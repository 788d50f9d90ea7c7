// The seven scores of a test in their fixed slot order; -1 marks a score the
// test does not have. Groups keep their statistics in the same order.
#pragma once

#include <array>

namespace torv {

enum ScoreSlot {
    kSlotIR = 0,
    kSlotDR,
    kSlotCNS,
    kSlotDRA,
    kSlotDRV,
    kSlotPA,
    kSlotFR,
    kScoreSlotCount
};

struct ScoreSlots {
    std::array<double, kScoreSlotCount> v{-1, -1, -1, -1, -1, -1, -1};
    double& operator[](int slot) { return v[static_cast<std::size_t>(slot)]; }
    double operator[](int slot) const { return v[static_cast<std::size_t>(slot)]; }
};

}  // namespace torv
