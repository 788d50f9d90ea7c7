#include "administration/ui/Background.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>

namespace torv::ui {

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1040;

// A fixed lattice of pseudo-random values; the hash keeps it the same on
// every platform, unlike rand().
double lattice(int x, int y, int octave) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(octave) * 2147483647u + 0x9e3779b9u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / double(0xffffff);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

// Value noise that wraps around `period` cells, so the texture tiles.
double valueNoise(double x, double y, int period, int octave) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    auto at = [&](int cx, int cy) {
        return lattice(((cx % period) + period) % period, ((cy % period) + period) % period, octave);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

QImage makePicture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    constexpr int kOctaves = 6;
    constexpr double kBaseCells = 5.0;  // cloud size: about a fifth of the width
    for (int y = 0; y < kHeight; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            double sum = 0, amplitude = 1, norm = 0;
            for (int o = 0; o < kOctaves; ++o) {
                const double cells = kBaseCells * (1 << o);
                sum += amplitude * valueNoise(x * cells / kWidth, y * cells / kWidth,
                                              static_cast<int>(cells * 2), o);
                norm += amplitude;
                amplitude *= 0.5;
            }
            const double v = sum / norm;  // 0..1, mostly 0.3..0.7
            // Pale blue sky with whiter clouds.
            const double c = std::clamp((v - 0.3) / 0.4, 0.0, 1.0);
            line[3 * x + 0] = static_cast<uchar>(190 + 55 * c);
            line[3 * x + 1] = static_cast<uchar>(212 + 38 * c);
            line[3 * x + 2] = static_cast<uchar>(245 + 10 * c);
        }
    }
    return image;
}

QImage stretch(const QImage& picture, QSize size) {
    // In the pixmap's own format, so the copy into it is a plain one.
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

struct Ahead {
    QImage picture;
    QImage stretched;
};

// Made on a thread of its own while the examiner is at the main window.
std::future<Ahead>& ahead() {
    static std::future<Ahead> future;
    return future;
}
std::mutex& aheadMutex() {
    static std::mutex m;
    return m;
}
Ahead made;
bool taken = false;  // made holds what the thread made
// What the thread made, once it is taken (waiting for it if it still runs).
const Ahead* madeAhead() {
    const std::lock_guard<std::mutex> lock(aheadMutex());
    if (!taken && ahead().valid()) {
        made = ahead().get();
        taken = true;
    }
    return taken ? &made : nullptr;
}

}  // namespace

void prepareBackgroundAhead(QSize size) {
    const std::lock_guard<std::mutex> lock(aheadMutex());
    if (taken || ahead().valid() || size.isEmpty()) return;
    ahead() = std::async(std::launch::async, [size] {
        Ahead a;
        a.picture = makePicture();
        a.stretched = stretch(a.picture, size);
        return a;
    });
}

bool backgroundAheadReady() {
    const std::lock_guard<std::mutex> lock(aheadMutex());
    return taken || (ahead().valid() && ahead().wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

const QImage& backgroundPicture() {
    static const QImage picture = [] {
        const Ahead* a = madeAhead();
        return a ? a->picture : makePicture();
    }();
    return picture;
}

const QPixmap& stretchedBackground(QSize size) {
    static QPixmap stretched;
    if (stretched.size() != size && !size.isEmpty()) {
        const Ahead* a = madeAhead();
        stretched = QPixmap::fromImage(a && a->stretched.size() == size ? a->stretched
                                                                        : stretch(backgroundPicture(), size));
    }
    return stretched;
}

}  // namespace torv::ui
