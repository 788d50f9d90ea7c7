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
// The picture presentation is measured the same way (40 half-screen steps).
// The trial screens, word and picture, are timed against an observer of their
// own: a thread on a second X connection that polls one pixel per button with
// XGetImage until the trial is on screen, then injects Right Shift 150-250 ms
// later. A choice time is judged against the injected time less that observed
// onset; the key events' own X stamps against the injected times give the
// platform's limit in the same run.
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
#include <QImage>
#include <QKeyEvent>

#include "administration/ContentLists.h"
#include "administration/PresentationModel.h"
#include "platform/Numbers.h"
#include "administration/StudyModel.h"
#include "administration/TrialModel.h"
#include "administration/ui/MonotonicTime.h"
#include "administration/ui/PresentationScreen.h"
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

namespace observer {
// One pixel of the root window, as 0xRRGGBB, that must equal (or differ from) `rgb`.
struct Probe {
    int x = 0, y = 0;
    unsigned rgb = 0;
    bool equal = true;
};
// A trial is on screen once every `before` probe has held and then every
// `appear` probe holds at once; Right Shift goes down `delayMs` after that.
struct Step {
    std::vector<Probe> before;
    std::vector<Probe> appear;
    double delayMs = 200;
};
struct Result {
    double observedMs = NAN;  // steady clock, like monotonicNowMs()
    double injectedMs = NAN;
};
// Starts a thread with its own connection that plays `steps` in turn; a step
// not seen within 3 s ends the run. results() waits for the thread.
class Run {
public:
    Run(const char* display, std::vector<Step> steps);
    ~Run();
    std::vector<Result> results();

private:
    struct Impl;
    Impl* impl_;
};
}  // namespace observer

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

// Key presses of Right Shift as the screens got them: the X stamps, in order.
struct StampWatch : QObject {
    std::vector<double> stamps;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->nativeScanCode() == kRightShiftKeycode && !key->isAutoRepeat()) {
                // One event passes here once per widget it is offered to:
                // count its stamp once (presses lie 150 ms and more apart).
                const double stamp = static_cast<double>(key->timestamp());
                if (stamps.empty() || stamps.back() != stamp) stamps.push_back(stamp);
            }
        }
        return false;
    }
};

struct TrialTimes {
    std::vector<double> rtErrors;     // stored choice time against injected - observed onset
    std::vector<double> onsetErrors;  // the screen's onset against the observed one
    std::vector<double> stampErrors;  // X stamp against the injected time
    int lost = 0;
};

int gridX(int v, int width) { return torv::mulDiv(v, width, 640); }
int gridY(int v, int height) { return torv::mulDiv(v, height, 480); }

// Runs `screen` for `model` under the observer; `stored` turns a choice time
// into the figure the section stores.
void observedRun(torv::ui::TrialScreen& screen, torv::TrialModel& model, std::vector<observer::Step> steps,
                 StampWatch& stamps, bool wholeMs, TrialTimes& out) {
    std::vector<double> told(static_cast<std::size_t>(model.trialCount()), NAN);
    QObject::connect(&screen, &torv::ui::TrialScreen::trialShown, &screen, [&](int cursor, double ms) {
        if (cursor >= 0 && cursor < static_cast<int>(told.size()) && std::isnan(told[static_cast<std::size_t>(cursor)]))
            told[static_cast<std::size_t>(cursor)] = ms;
    });
    const std::size_t stampsBefore = stamps.stamps.size();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { static_cast<QDialog&>(screen).done(QDialog::Rejected); });
    watchdog.start(4000 + 1500 * model.trialCount());
    const std::size_t n = steps.size();
    observer::Run run(std::getenv("DISPLAY"), std::move(steps));
    screen.runScreen();
    const std::vector<observer::Result> seen = run.results();
    for (std::size_t t = 0; t < n; ++t) {
        const observer::Result r = t < seen.size() ? seen[t] : observer::Result{};
        const std::size_t storage = static_cast<std::size_t>(model.trials()[t].storage);
        const double rt = storage < model.responseTimes().size() ? model.responseTimes()[storage] : -1;
        if (std::isnan(r.observedMs) || std::isnan(r.injectedMs) || rt < 0) {
            ++out.lost;
            continue;
        }
        const double stored = wholeMs ? std::round(rt) : rt;
        out.rtErrors.push_back(stored - (r.injectedMs - r.observedMs));
        if (!std::isnan(told[t])) out.onsetErrors.push_back(told[t] - r.observedMs);
        if (stampsBefore + t < stamps.stamps.size())
            out.stampErrors.push_back(stamps.stamps[stampsBefore + t] - r.injectedMs);
    }
}

// One word trial screen with one trial. Its onset is seen where the left word
// button's white field appears (after the previous screen has gone).
void wordTrialRun(const torv::ui::ScreenEnvironment& env, const torv::WordList& list, int delayMs,
                  StampWatch& stamps, TrialTimes& out) {
    std::vector<unsigned char> responses(2, 2);
    torv::TrialModel model(list, {{"HOUSE", "HORSE"}, {"GARDEN", "GRAVEL"}}, {0}, responses, nullptr, false);
    torv::ui::TrialScreen screen(env, model, 0.0, nullptr);  // the model on the steady clock too
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const int x = gridX(30, size.width()) + 3, y = gridY(290, size.height()) + 3;
    observer::Step step;
    step.before = {{x, y, 0xFFFFFF, false}};
    step.appear = {{x, y, 0xFFFFFF, true}};
    step.delayMs = delayMs;
    model.opened(torv::ui::monotonicNowMs());
    observedRun(screen, model, {step}, stamps, false, out);
}

unsigned rgbOf(int screen, int trial, bool right) {
    // Distinct for every picture of a run, never white or black.
    const unsigned r = 40 + static_cast<unsigned>(screen) * 23 % 180;
    const unsigned g = 40 + static_cast<unsigned>(trial) * 37 % 180;
    const unsigned b = right ? 200 : 90;
    return r << 16 | g << 8 | b;
}

std::string pictureName(int screen, int trial, bool right) {
    return "s" + std::to_string(screen) + "t" + std::to_string(trial) + (right ? "R" : "L") + ".png";
}

// One picture trial screen of `trials` trials, each picture a solid colour.
void pictureTrialRun(const torv::ui::ScreenEnvironment& env, int screenIndex, int trials,
                     std::mt19937& phases, StampWatch& stamps, TrialTimes& out) {
    std::vector<torv::Trial> list;
    for (int t = 0; t < trials; ++t)
        list.push_back({t, pictureName(screenIndex, t, true), pictureName(screenIndex, t, false), true});
    torv::TrialScreenTexts texts;
    texts.leftLabel = "Left Shift";
    texts.rightLabel = "Right Shift";
    texts.passwordPrompt = "Password:";
    texts.pictures = true;
    std::vector<unsigned char> responses(static_cast<std::size_t>(trials), 2);
    torv::TrialModel model(list, texts, responses, nullptr, false);
    torv::ui::TrialScreen screen(env, model, 0.0, nullptr);
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const int y = gridY(240, size.height()) + gridY(120, size.height()) / 2;
    const int left = gridX(30, size.width()) + gridX(260, size.width()) / 2;
    const int right = gridX(350, size.width()) + gridX(260, size.width()) / 2;
    std::uniform_int_distribution<int> delay(150, 250);
    std::vector<observer::Step> steps;
    for (int t = 0; t < trials; ++t) {
        observer::Step step;
        step.appear = {{left, y, rgbOf(screenIndex, t, false), true}, {right, y, rgbOf(screenIndex, t, true), true}};
        step.delayMs = delay(phases);
        steps.push_back(step);
    }
    model.opened(torv::ui::monotonicNowMs());
    observedRun(screen, model, std::move(steps), stamps, true, out);
}

// The picture presentation: `steps` prepared half-screen pictures; each
// screen-told onset against the first + k * displayMs.
std::vector<double> presentationRun(const torv::ui::ScreenEnvironment& env, int steps, int displayMs) {
    std::vector<std::string> names;
    for (int k = 0; k < steps; ++k) names.push_back("step" + std::to_string(k) + ".png");
    torv::PresentationModel model(names, displayMs, "Password:");
    torv::ui::PresentationScreen screen(env, model, nullptr);
    std::vector<double> onsets;
    QObject::connect(&screen, &torv::ui::PresentationScreen::stepShown, [&](int, double ms) { onsets.push_back(ms); });
    screen.runScreen();
    std::vector<double> errors;
    for (std::size_t k = 0; k < onsets.size(); ++k)
        errors.push_back(onsets[k] - (onsets[0] + static_cast<double>(k) * displayMs));
    return errors;
}

// The pictures of the runs above, in a folder of their own.
std::string preparePictures(int screens, int trials, int steps) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("torv-bench-pictures-" + std::to_string(getpid()))).string() + "/";
    std::filesystem::create_directories(folder + "Images");
    auto save = [&](const std::string& name, QSize size, unsigned rgb) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(rgb));
        image.save(QString::fromStdString(folder + "Images/" + name));
    };
    for (int s = 0; s < screens; ++s)
        for (int t = 0; t < trials; ++t)
            for (bool right : {false, true}) save(pictureName(s, t, right), {64, 32}, rgbOf(s, t, right));
    for (int k = 0; k < steps; ++k) save("step" + std::to_string(k) + ".png", {512, 384}, rgbOf(k, k, k % 2));
    return folder;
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
        const int trials = quick ? 20 : 100;
        const int pictureScreens = quick ? 4 : 20;
        constexpr int kPictureTrials = 5;  // per screen
        constexpr int kPresentationSteps = 40;
        const std::string pictures = preparePictures(pictureScreens, kPictureTrials, kPresentationSteps);
        env.dataFolder = pictures;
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

        const std::vector<double> pictureOnsets = presentationRun(env, kPresentationSteps, displayMs);
        const double pictureDrift = pictureOnsets.empty() ? NAN : pictureOnsets.back() - pictureOnsets.front();

        const torv::WordList list = trialContent();
        std::mt19937 phases(12345);
        std::uniform_int_distribution<int> delay(150, 250);
        StampWatch stamps;
        qApp->installEventFilter(&stamps);
        TrialTimes word, picture;
        for (int i = 0; i < trials; ++i) wordTrialRun(env, list, delay(phases), stamps, word);
        for (int i = 0; i < pictureScreens; ++i) pictureTrialRun(env, i, kPictureTrials, phases, stamps, picture);
        qApp->removeEventFilter(&stamps);
        injector::close();
        std::filesystem::remove_all(pictures);
        const int lost = word.lost + picture.lost;
        std::vector<double> stampErrors = word.stampErrors;
        stampErrors.insert(stampErrors.end(), picture.stampErrors.begin(), picture.stampErrors.end());

        std::printf("display_ms: %d\nstudy_runs: %d\nsteps_per_run: %d\n", displayMs, studyRuns, steps);
        // The existing keys take the worse of the study and the picture steps.
        const Stats studyOnset = stats(onsetErrors);
        const Stats pictureOnset = stats(pictureOnsets);
        const Stats onset = studyOnset.p99 >= pictureOnset.p99 ? studyOnset : pictureOnset;
        const double drift = std::fabs(worstDrift) >= std::fabs(pictureDrift) || std::isnan(pictureDrift)
                                 ? worstDrift
                                 : pictureDrift;
        printStats("onset", onset);
        print("onset_drift_ms", drift);
        printStats("study_onset", studyOnset);
        print("study_onset_drift_ms", worstDrift);
        std::printf("picture_steps: %zu\n", pictureOnsets.size());
        printStats("picture_onset", pictureOnset);
        print("picture_onset_drift_ms", pictureDrift);
        if (!pictureOnsets.empty()) {
            const auto worst = std::max_element(pictureOnsets.begin(), pictureOnsets.end(),
                                                [](double a, double b) { return std::fabs(a) < std::fabs(b); });
            print("picture_worst_onset_signed_ms", *worst);
            std::printf("picture_worst_onset_step: %ld\n", static_cast<long>(worst - pictureOnsets.begin()));
        }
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
        std::printf("trials: %d\npicture_trials: %d\ntrials_lost: %d\n", trials,
                    pictureScreens * kPictureTrials, lost);
        // rt: both trial screens, against the observed onsets.
        std::vector<double> rtErrors = word.rtErrors;
        rtErrors.insert(rtErrors.end(), picture.rtErrors.begin(), picture.rtErrors.end());
        const Stats rt = stats(rtErrors);
        printStats("rt", rt);
        if (!rtErrors.empty()) {
            const auto [lo, hi] = std::minmax_element(rtErrors.begin(), rtErrors.end());
            print("rt_min_signed_ms", *lo);
            print("rt_max_signed_ms", *hi);
        }
        printStats("word_rt", stats(word.rtErrors));
        printStats("word_trial_onset", stats(word.onsetErrors));
        const Stats pictureRt = stats(picture.rtErrors);
        printStats("picture_rt", pictureRt);
        printStats("picture_trial_onset", stats(picture.onsetErrors));
        const Stats stamp = stats(stampErrors);
        printStats("stamp", stamp);
        const double ratio = stamp.p99 > 0 ? pictureRt.p99 / stamp.p99 : NAN;
        print("rt_stamp_ratio", ratio);
        const bool met = steps == 2 * kPairs && pictureOnsets.size() == kPresentationSteps &&
                         onset.p99 <= 2.0 && std::fabs(drift) <= 2.0 && lost == 0 && rt.p99 <= 1.0 &&
                         ratio <= 1.0;
        std::printf("targets_met: %s\n", met ? "yes" : "no");
        status = 0;
    }
    std::filesystem::remove_all(runtime);
    return status;
}

// ---- Xlib, last: its macros would break the Qt names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

namespace observer {

struct Run::Impl {
    Display* display = nullptr;
    std::vector<Step> steps;
    std::vector<Result> results;
    std::thread thread;
};

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool holds(Display* d, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        XImage* image = XGetImage(d, DefaultRootWindow(d), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned pixel = static_cast<unsigned>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        if ((pixel == p.rgb) != p.equal) return false;
    }
    return true;
}

bool waitFor(Display* d, const std::vector<Probe>& probes, double untilMs, double& seenMs) {
    while (nowMs() < untilMs) {
        if (holds(d, probes)) {
            seenMs = nowMs();
            return true;
        }
    }
    return false;
}

}  // namespace

Run::Run(const char* display, std::vector<Step> steps) : impl_(new Impl) {
    impl_->display = XOpenDisplay(display);
    impl_->steps = std::move(steps);
    impl_->thread = std::thread([impl = impl_] {
        Display* d = impl->display;
        if (!d) return;
        for (const Step& step : impl->steps) {
            Result r;
            double seen = 0;
            const double limit = nowMs() + 3000;
            if (!step.before.empty() && !waitFor(d, step.before, limit, seen)) break;
            if (!waitFor(d, step.appear, limit, seen)) break;
            r.observedMs = seen;
            const double at = seen + step.delayMs;
            while (nowMs() < at - 0.5) std::this_thread::sleep_for(std::chrono::microseconds(200));
            while (nowMs() < at) {
            }
            r.injectedMs = nowMs();
            XTestFakeKeyEvent(d, kRightShiftKeycode, True, CurrentTime);
            XFlush(d);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            XTestFakeKeyEvent(d, kRightShiftKeycode, False, CurrentTime);
            XFlush(d);
            impl->results.push_back(r);
        }
    });
}

std::vector<Result> Run::results() {
    if (impl_->thread.joinable()) impl_->thread.join();
    return impl_->results;
}

Run::~Run() {
    results();
    if (impl_->display) XCloseDisplay(impl_->display);
    delete impl_;
}

}  // namespace observer
