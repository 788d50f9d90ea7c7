#include "administration/ui/MonotonicTime.h"

#include <QGuiApplication>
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
        if (age < 5000) return static_cast<double>(nowWhole - age);
    }
    return now;
}

}  // namespace torv::ui
