#include "administration/ui/MonotonicTime.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>

namespace torv::ui {

double monotonicNowMs() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return ns.count() / 1e6;
}

double inputEventTimeMs(quint64 eventTimestamp) {
    const double now = monotonicNowMs();
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (x11 && eventTimestamp != 0) {
        // Server time is 32 bits wide and wraps after 49 days; a stamp from
        // another clock (a remote server, a synthetic event) lies far off
        // and is not taken.
        const auto nowWhole = static_cast<quint64>(now);
        const quint32 age = static_cast<quint32>(nowWhole) - static_cast<quint32>(eventTimestamp);
        // The stamp is whole milliseconds, 0 to 1 ms before the press; the
        // handler's own time is finer while the loop is free, and the stamp
        // + 1 ms bounds it when the loop was busy.
        if (age < 5000) return std::min(now, static_cast<double>(nowWhole - age) + 1.0);
    }
    return now;
}

}  // namespace torv::ui
