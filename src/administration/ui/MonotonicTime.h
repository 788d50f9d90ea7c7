// The monotonic clock of response times, in milliseconds, and the time of an
// input event on it.
#pragma once

#include <QtGlobal>

namespace torv::ui {

// CLOCK_MONOTONIC (steady clock) in milliseconds with sub-millisecond digits.
double monotonicNowMs();
// The handler's time now, but where the platform stamps input on that clock
// (X11: server time is CLOCK_MONOTONIC in whole milliseconds) never later
// than the stamp + 1 ms.
double inputEventTimeMs(quint64 eventTimestamp);

}  // namespace torv::ui
