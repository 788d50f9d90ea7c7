// Timing of the test screens on a real X server: the onsets of the study
// steps against start + k * displayMs over 40 steps (a 20-pair list), and the
// time a trial choice is stored with against the time the key was pressed.
// Keys are injected from inside the process through the X test extension at
// known monotonic times. Starts its own Xvfb when no display is set.
// An onset is the moment the screen tells a step's pixels were handed to the
// display server (its paint done and the window flushed). Besides the onsets
// it prints when the step timer fired against the step's due time (the screen
// arms it early on purpose), the drawing time of a step, and how long the
// first frame of a study screen took after the window was shown, warm and for
// the first screen a process draws.
// Usage: torv-bench-timing [--quick]   (prints "key: value" lines)
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../tests/support/XvfbServer.h"
#include "administration/ContentLists.h"
#include "administration/StudyModel.h"
#include "administration/TrialModel.h"
#include "administration/ui/MonotonicTime.h"
#include "administration/ui/StudyScreen.h"
#include "administration/ui/TestScreenDialog.h"
#include "administration/ui/TrialScreen.h"

namespace injector {
// A connection of its own to the display; keys go through the X test extension.
bool open(const char* display);
void close();
// Presses (or releases) the key with this X keycode; returns when the request
// has left for the server.
void key(unsigned keycode, bool press);
}  // namespace injector

namespace {

constexpr unsigned kRightShiftKeycode = 62;  // the usual keymap; Xvfb has it

struct Stats {
    double median = 0, p99 = 0, max = 0;
};

// Of the absolute values; p99 by nearest rank.
Stats stats(std::vector<double> values) {
    Stats s;
    if (values.empty()) return s;
    for (double& v : values) v = std::fabs(v);
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    const std::size_t rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    s.p99 = values[std::min(n, std::max<std::size_t>(rank, 1)) - 1];
    s.max = values.back();
    return s;
}

void print(const char* key, double value) { std::printf("%s: %.3f\n", key, value); }

void printStats(const char* prefix, const Stats& s) {
    std::printf("%s_median_ms: %.3f\n%s_p99_ms: %.3f\n%s_max_ms: %.3f\n", prefix, s.median, prefix, s.p99,
                prefix, s.max);
}

struct StudyTimes {
    std::vector<double> onsetErrors;  // step out, against start + k * displayMs
    std::vector<double> timerErrors;  // the step timer fired, against the same (signed)
    std::vector<double> drawMs;       // from the step's repaint request to the step out
    std::vector<double> startMs;      // that request against the due time (signed; drawn early)
    double firstFrameMs = NAN;        // from the window shown to step 0 out
    double firstFrameLateMs = NAN;    // the frame out (seen here) against step 0's onset
};

// One study run of `pairs` rows. Errors are signed; the schedule starts at the
// first step's onset.
// The machine's own share of the onset errors: a plain thread waking at due
// times on the steady clock the way the study screen does (sleep, then spin
// the last half millisecond), its lateness in ms. Any onset error up to these
// figures can come from a thread not being run, whatever the program does.
std::vector<double> wakeLateness(int waits, int periodMs) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> late;
    auto due = Clock::now();
    for (int i = 0; i < waits; ++i) {
        due += std::chrono::milliseconds(periodMs);
        std::this_thread::sleep_until(due - std::chrono::microseconds(500));
        while (Clock::now() < due) {
        }
        late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        // Stay on schedule after a long stall, as the screen does.
        due = std::max(due, Clock::now() - std::chrono::milliseconds(periodMs));
    }
    return late;
}

StudyTimes studyRun(const torv::ui::ScreenEnvironment& env, int pairs, int displayMs) {
    std::vector<std::pair<std::string, std::string>> words;
    for (int i = 0; i < pairs; ++i) words.emplace_back("FIRST" + std::to_string(i), "SECOND" + std::to_string(i));
    torv::StudyModel model(std::move(words), displayMs, "Password:");
    torv::ui::StudyScreen screen(env, model, nullptr);
    std::vector<double> onsets;  // steady clock, like the events below
    std::vector<double> repaintRequests;  // the last one before each onset
    double lastRepaintRequestMs = NAN;
    QObject::connect(&screen, &torv::ui::StudyScreen::stepShown, [&](int, double shownMs) {
        onsets.push_back(shownMs);
        repaintRequests.push_back(lastRepaintRequestMs);
    });
    // The screen's precise one-shot timer, to tell timer lateness from drawing.
    struct TimerWatch : QObject {
        QObject* screen = nullptr;
        std::vector<double> fired;
        double firstFrameOutMs = NAN;
        double shownMs = NAN;
        double* lastRepaintRequestMs = nullptr;
        bool painted = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o == screen && std::isnan(shownMs))
                shownMs = torv::ui::monotonicNowMs();
            // A repaint asks the window for its update at once, then paints
            // and flushes.
            if (e->type() == QEvent::UpdateRequest && o == screen)
                *lastRepaintRequestMs = torv::ui::monotonicNowMs();
            // The loop is free again once the first frame is drawn and sent;
            // until then step 0 is not on screen.
            if (e->type() == QEvent::Paint && o == screen && !painted) {
                painted = true;
                QTimer::singleShot(0, this, [this] { firstFrameOutMs = torv::ui::monotonicNowMs(); });
            }
            if (e->type() == QEvent::Timer)
                if (auto* t = qobject_cast<QTimer*>(o);
                    t && !t->parent() && t->isSingleShot() && t->timerType() == Qt::PreciseTimer)
                    fired.push_back(torv::ui::monotonicNowMs());
            return false;
        }
    } watch;
    watch.screen = &screen;
    watch.lastRepaintRequestMs = &lastRepaintRequestMs;
    qApp->installEventFilter(&watch);
    screen.runScreen();
    qApp->removeEventFilter(&watch);
    StudyTimes times;
    if (onsets.empty()) return times;
    times.firstFrameLateMs = watch.firstFrameOutMs - onsets[0];
    times.firstFrameMs = onsets[0] - watch.shownMs;
    for (std::size_t k = 0; k < onsets.size(); ++k)
        times.onsetErrors.push_back(onsets[k] - (onsets[0] + static_cast<double>(k) * displayMs));
    // Tick k (k >= 1) puts step k up; the last tick closes the screen.
    for (std::size_t k = 1; k <= watch.fired.size() && k < onsets.size(); ++k)
    {
        times.timerErrors.push_back(watch.fired[k - 1] - (onsets[0] + static_cast<double>(k) * displayMs));
        times.drawMs.push_back(onsets[k] - repaintRequests[k]);
        times.startMs.push_back(repaintRequests[k] - (onsets[0] + static_cast<double>(k) * displayMs));
    }
    return times;
}

torv::WordList trialContent() {
    torv::WordList list;
    list.texts.assign(32, std::string());
    list.texts[0] = "Password:";
    list.texts[6] = "Which word did you see?";
    list.texts[7] = "Left Shift";
    list.texts[8] = "Right Shift";
    list.itemCount = 1;
    list.displayMs = 1000;
    torv::WordItem item;
    item.word = {"HOUSE", "GARDEN", "HORSE", "GRAVEL", "MOUSE", "GOLDEN"};
    item.rightFirst = true;
    list.items.push_back(item);
    return list;
}

// One trial screen with one trial, answered with the right Shift key pressed
// at a known time: the stored choice time minus that time; NAN when the key
// never arrived.
double trialRun(const torv::ui::ScreenEnvironment& env, const torv::WordList& list, int delayMs) {
    std::vector<unsigned char> responses(2, 2);
    torv::TrialModel model(list, {{"HOUSE", "HORSE"}, {"GARDEN", "GRAVEL"}}, {0}, responses, nullptr, false);
    torv::ui::TrialScreen screen(env, model, 0.0, nullptr);  // the model on the steady clock too
    double injectedMs = -1;
    bool arrived = true;

    QTimer poll;
    poll.setInterval(5);
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += 5;
        const bool ready = screen.isVisible() && QGuiApplication::focusWindow() == screen.windowHandle();
        if (!ready && waited < 3000) return;
        poll.stop();
        // Inject on a free event loop after the screen is up; the delay varies
        // the phase against the server's whole-millisecond stamps.
        QTimer::singleShot(delayMs, Qt::PreciseTimer, [&] {
            injectedMs = torv::ui::monotonicNowMs();
            injector::key(kRightShiftKeycode, true);
            QTimer::singleShot(30, [] { injector::key(kRightShiftKeycode, false); });
        });
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        arrived = false;
        static_cast<QDialog&>(screen).done(QDialog::Rejected);
    });
    poll.start();
    watchdog.start(6000);
    const double openedMs = torv::ui::monotonicNowMs();
    model.opened(openedMs);
    screen.runScreen();
    model.closed(torv::ui::monotonicNowMs());
    const double rt = model.responseTimes().empty() ? -1 : model.responseTimes()[0];
    if (!arrived || injectedMs < 0 || rt < 0) return NAN;
    // The choice time runs from the onset the screen told.
    return model.onsetMs() + rt - injectedMs;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    torvtest::XvfbServer xvfb;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (!xvfb.start()) {
            std::fprintf(stderr, "no display and no Xvfb to start\n");
            return 1;
        }
        setenv("DISPLAY", xvfb.display().c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const std::string runtime = (std::filesystem::temp_directory_path() /
                                 ("torv-bench-timing-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    int status = 0;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
        if (!injector::open(std::getenv("DISPLAY"))) {
            std::fprintf(stderr, "cannot open the display for the X test extension\n");
            return 1;
        }
        const torv::ui::ScreenFonts fonts =
            torv::ui::ScreenFonts::fallback(QGuiApplication::primaryScreen()->geometry().height());
        torv::ui::ScreenEnvironment env;
        env.fonts = &fonts;
        env.askPassword = [](QWidget*, const std::string&) { return torv::PasswordResult::Cancelled; };

        const int displayMs = quick ? 250 : 1000;
        const int studyRuns = quick ? 1 : 3;
        const int trials = quick ? 30 : 100;
        constexpr int kPairs = 20;

        // In a section the title and instruction screens come first and pay
        // the process's first text and picture drawing; a cold study screen
        // pays it before its first frame, and its schedule starts with that
        // frame. Measured apart, then warmed.
        const std::vector<double> wakeLate = wakeLateness(quick ? 200 : 600, 25);
        const StudyTimes cold = studyRun(env, 3, displayMs);
        double warmFirstFrameMs = 0, firstFrameLateMs = cold.firstFrameLateMs;

        std::vector<double> onsetErrors, timerErrors, drawMs;
        double worstDrift = 0;
        // The worst onset of steps 1.. and what it was made of.
        double worstOnset = 0, worstStart = 0, worstDraw = 0;
        int steps = 0;
        for (int run = 0; run < studyRuns; ++run) {
            const StudyTimes times = studyRun(env, kPairs, displayMs);
            const std::vector<double>& errors = times.onsetErrors;
            if (errors.empty()) continue;
            steps = static_cast<int>(errors.size());
            onsetErrors.insert(onsetErrors.end(), errors.begin(), errors.end());
            timerErrors.insert(timerErrors.end(), times.timerErrors.begin(), times.timerErrors.end());
            drawMs.insert(drawMs.end(), times.drawMs.begin(), times.drawMs.end());
            warmFirstFrameMs = std::max(warmFirstFrameMs, times.firstFrameMs);
            if (std::fabs(times.firstFrameLateMs) > std::fabs(firstFrameLateMs))
                firstFrameLateMs = times.firstFrameLateMs;
            for (std::size_t k = 1; k < errors.size() && k - 1 < times.drawMs.size(); ++k)
                if (std::fabs(errors[k]) > std::fabs(worstOnset)) {
                    worstOnset = errors[k];
                    worstStart = times.startMs[k - 1];
                    worstDraw = times.drawMs[k - 1];
                }
            const double drift = errors.back() - errors.front();
            if (std::fabs(drift) > std::fabs(worstDrift)) worstDrift = drift;
        }

        const torv::WordList list = trialContent();
        std::mt19937 phases(12345);
        std::uniform_int_distribution<int> delay(150, 250);
        std::vector<double> rtErrors;
        int lost = 0;
        for (int i = 0; i < trials; ++i) {
            const double error = trialRun(env, list, delay(phases));
            if (std::isnan(error)) ++lost;
            else rtErrors.push_back(error);
        }
        injector::close();

        std::printf("display_ms: %d\nstudy_runs: %d\nsteps_per_run: %d\n", displayMs, studyRuns, steps);
        const Stats onset = stats(onsetErrors);
        printStats("onset", onset);
        print("onset_drift_ms", worstDrift);
        // Signed: the screen arms its timer before a step is due and waits
        // out the rest itself.
        if (!timerErrors.empty()) {
            std::vector<double> sorted = timerErrors;
            std::sort(sorted.begin(), sorted.end());
            print("timer_signed_min_ms", sorted.front());
            print("timer_signed_median_ms", sorted[sorted.size() / 2]);
            print("timer_signed_max_ms", sorted.back());
        }
        printStats("draw", stats(drawMs));
        print("worst_onset_signed_ms", worstOnset);
        print("worst_onset_start_signed_ms", worstStart);
        print("worst_onset_draw_ms", worstDraw);
        print("first_frame_after_show_max_ms", warmFirstFrameMs);
        print("cold_first_frame_after_show_ms", cold.firstFrameMs);
        // Step 0's onset against its frame as seen from here: near 0 when
        // the schedule starts with the frame.
        print("first_frame_late_ms", firstFrameLateMs);
        printStats("machine_wake_late", stats(wakeLate));
        std::printf("machine_wakes_over_2ms: %ld of %zu\n",
                    static_cast<long>(std::count_if(wakeLate.begin(), wakeLate.end(), [](double v) { return v > 2.0; })),
                    wakeLate.size());
        std::printf("trials: %d\ntrials_lost: %d\n", trials, lost);
        const Stats rt = stats(rtErrors);
        printStats("rt", rt);
        if (!rtErrors.empty()) {
            const auto [lo, hi] = std::minmax_element(rtErrors.begin(), rtErrors.end());
            print("rt_min_signed_ms", *lo);
            print("rt_max_signed_ms", *hi);
        }
        const bool met = steps == 2 * kPairs && onset.p99 <= 2.0 && std::fabs(worstDrift) <= 2.0 &&
                         lost == 0 && rt.p99 <= 1.0;
        std::printf("targets_met: %s\n", met ? "yes" : "no");
        status = 0;
    }
    std::filesystem::remove_all(runtime);
    return status;
}

// ---- Xlib, last: its macros would break the Qt names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace injector {
namespace {
Display* connection = nullptr;
}

bool open(const char* display) {
    connection = XOpenDisplay(display);
    int event = 0, error = 0, major = 0, minor = 0;
    return connection && XTestQueryExtension(connection, &event, &error, &major, &minor);
}

void close() {
    if (connection) XCloseDisplay(connection);
    connection = nullptr;
}

void key(unsigned keycode, bool press) {
    XTestFakeKeyEvent(connection, keycode, press ? True : False, CurrentTime);
    XFlush(connection);
}

}  // namespace injector
