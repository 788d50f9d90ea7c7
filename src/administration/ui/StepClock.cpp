#include "administration/ui/StepClock.h"

#include <chrono>
#include <thread>

namespace torv::ui {

qint64 steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void waitUntilNs(qint64 ns) {
    for (;;) {
        const qint64 left = ns - steadyNowNs();
        if (left <= 0) return;
        if (left > kSpinNs) std::this_thread::sleep_for(std::chrono::nanoseconds(left - kSpinNs));
    }
}

}  // namespace torv::ui
