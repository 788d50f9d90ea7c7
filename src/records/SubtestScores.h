#pragma once

namespace torv {

// Percent correct of the five verbal subtests; -1 when not given.
struct SubtestScores {
    double ir = -1, dr = -1, cns = -1, pa = -1, fr = -1;
    double& operator[](int i) { return (&ir)[i]; }
    double operator[](int i) const { return (&ir)[i]; }
    static constexpr int kCount = 5;
};

}  // namespace torv
