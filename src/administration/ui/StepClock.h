// The waits of the screens that put steps up on a schedule (the study and
// the picture presentation): the steady clock in nanoseconds, and a wait
// that sleeps, then spins the last stretch.
#pragma once

#include <QtGlobal>

namespace torv::ui {

// The step timer is armed this much before a step is due and the rest is
// waited out by waitUntilNs(): a timer event comes up to a millisecond or two
// late, a short sleep a few tens of microseconds.
inline constexpr qint64 kArmEarlyNs = 2'000'000;
// The last stretch is spun rather than slept, for the sleep's own slack.
inline constexpr qint64 kSpinNs = 500'000;

qint64 steadyNowNs();
// Returns at `ns` on the steady clock (at once when that has passed). A yield
// could hand the core to another thread for a whole slice: it never yields.
void waitUntilNs(qint64 ns);

}  // namespace torv::ui
