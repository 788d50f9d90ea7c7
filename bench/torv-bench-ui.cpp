// Start-up to the shown main window with 10,000 patients (each sample a
// launched process, the password typed in-process), on a real X server and on
// the offscreen platform, and the patient list rebuilt for 100,000, each
// against the bare Qt equivalent in the same run; then the first test screen
// of a process against a later one: from the backdrop's request to its first
// pixels, seen by a second connection to the X server. Prints medians as
// "key: value" lines. Starts its own Xvfb when no display is set.
#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QIcon>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <memory>
#include <vector>

#include "../tests/support/XvfbServer.h"
#include "administration/ui/Background.h"
#include "administration/ui/QtScreens.h"
#include "platform/Password.h"
#include "app/ui/Artwork.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "platform/ui/QtPorts.h"
#include "platform/ui/QtText.h"
#include "app/ui/StartAhead.h"
#include "app/ui/TorvApplication.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"
#include "records/ui/CPatientListView.h"

namespace pixelwatch {
// A connection of its own to the display, polled from a thread of its own:
// returns the monotonic time (ns) at which the root window's pixel at (x, y)
// first satisfies `blue` == want, or -1 after `timeoutMs`.
std::int64_t waitFor(const char* display, int x, int y, bool want, int timeoutMs);
}  // namespace pixelwatch

namespace {

const char* const kPassword = "bench password";

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torv-bench-ui-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Stores of a private tree, so the benchmark never touches real settings.
void privateEnvironment(const std::string& root) {
    std::filesystem::create_directories(root + "/home/.config");
    std::filesystem::create_directories(root + "/xdg");
    std::filesystem::create_directories(root + "/runtime");
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root + "/xdg").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

std::string syllableName(unsigned n, int syllables) {
    static const char* const parts[] = {"ba", "ker", "mo", "ri", "stan", "de", "lu", "gor", "vin", "sa",
                                        "tho", "mer", "ly", "ann", "kos", "pe", "dru", "hal", "zen", "o"};
    std::string s;
    for (int i = 0; i < syllables; ++i) {
        s += parts[n % 20];
        n = n / 20 + n * 7 + 3;
    }
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string makeDataFolder(const std::string& root, int patients) {
    const std::string folder = root + "/data-" + std::to_string(patients) + "/";
    std::filesystem::create_directories(folder);
    std::vector<unsigned char> data(12 + static_cast<std::size_t>(patients) * torv::PatientRecord::kSize);
    torv::putI32(data.data(), patients);
    torv::putI32(data.data() + 4, 3);
    torv::putI32(data.data() + 8, patients);
    for (int i = 0; i < patients; ++i) {
        torv::PatientRecord p;
        p.patientId = i;
        p.lastName = syllableName(static_cast<unsigned>(i) * 2654435761u, 3);
        p.firstName = syllableName(static_cast<unsigned>(i) * 40503u + 17, 2);
        p.lastActivity = torv::OleDateTime(40000.0 + (i * 7919 % 5000) + 0.25);
        p.encode(data.data() + 12 + static_cast<std::size_t>(i) * torv::PatientRecord::kSize);
    }
    std::vector<unsigned char> next(4);
    torv::putI32(next.data(), patients);
    if (!torv::writeFileAtomic(folder + "TORV-pat.dat", data) ||
        !torv::writeFileAtomic(folder + "TORV-pat.an", next) ||
        !torv::writeFileAtomic(folder + "TORV-tst.dat", {0, 0, 0, 0}) ||
        !torv::StorePassword(folder, kPassword, nullptr))
        std::abort();
    return folder;
}

// Types the password into the dialog as soon as it is up.
void scriptPassword() {
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* dialog = qobject_cast<torv::ui::PasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QLineEdit*>(QStringLiteral("1008"))->setText(QString::fromLatin1(kPassword));
        QTimer::singleShot(0, dialog, [dialog] {
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text().remove('&') == QLatin1String("OK")) b->click();
        });
    });
    timer->start();
}

void untilExposed(QWidget* w) {
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

double msSince(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string& lastChildText() {
    static std::string text;
    return text;
}

// Child side of one start-up sample: the process is what a user launches, so
// the figure runs from exec to the exposed main window and holds the loading
// of Qt and the platform plug-in for both contenders alike.
[[noreturn]] void childStart(int argc, char* argv[], bool torv) {
    // As the program's main() does.
    std::unique_ptr<torv::ui::StartAhead> ahead;
    if (torv) ahead = std::make_unique<torv::ui::StartAhead>();
    QApplication qapp(argc, argv);
    QWidget* shown = nullptr;
    std::unique_ptr<torv::ui::TorvApplication> app;
    std::unique_ptr<QMainWindow> bare;
    if (torv) {
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setWindowIcon(torv::ui::programIcon());
        app = std::make_unique<torv::ui::TorvApplication>(QApplication::arguments(), ahead.get());
        scriptPassword();
        if (app->startUp().has_value()) _exit(3);
        shown = app->mainFrame();
    } else {
        // Started the same way: the same scripted password first, then an
        // empty main window where ours loads the patients and builds its views.
        torv::ui::QtUi ui;
        {
            torv::ui::PasswordDialog password(QStringLiteral("Please enter your password:"), ".", ui);
            scriptPassword();
            if (password.exec() != QDialog::Accepted) _exit(3);
        }
        bare = std::make_unique<QMainWindow>();
        bare->setWindowTitle(QStringLiteral("Corvel's TORV"));
        if (QScreen* screen = QGuiApplication::primaryScreen()) bare->setGeometry(screen->availableGeometry());
        bare->showMaximized();
        shown = bare.get();
    }
    untilExposed(shown);
    const std::int64_t done = monotonicNs();
    std::printf("%lld\n", static_cast<long long>(done));
    std::fflush(stdout);
    _exit(0);  // teardown is not part of start-up
}

// Child side of the test-screen sample, on the X server: the program started
// as for a start-up sample, a second at the main window, then the backdrop of
// a test shown twice. Prints the milliseconds from the backdrop's request to
// its first pixels on the server, first and later visit.
[[noreturn]] void childScreens(int argc, char* argv[]) {
    auto ahead = std::make_unique<torv::ui::StartAhead>();
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    auto app = std::make_unique<torv::ui::TorvApplication>(QApplication::arguments(), ahead.get());
    scriptPassword();
    if (app->startUp().has_value()) _exit(3);
    QWidget* frame = app->mainFrame();
    untilExposed(frame);
    QElapsedTimer atMainWindow;
    atMainWindow.start();
    // Begin takes choosing a patient and a version: two seconds at least.
    while (atMainWindow.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool ready = torv::ui::backgroundAheadReady();
    torv::ui::QtScreens& screens = *app->screens();  // the program's own, as Begin uses them
    // A point of the test record view, white on the main window (the
    // splash's blues lie in the middle of the screen).
    const QRect screenRect = frame->screen()->geometry();
    const QPoint centre(screenRect.left() + screenRect.width() * 9 / 10, screenRect.top() + screenRect.height() * 3 / 4);
    const std::string display = std::getenv("DISPLAY");
    auto visit = [&] {
        std::int64_t seen = -1;
        std::thread watch([&] { seen = pixelwatch::waitFor(display.c_str(), centre.x(), centre.y(), true, 5000); });
        const std::int64_t start = monotonicNs();
        screens.showBackdrop();
        while (seen < 0 && monotonicNs() - start < 5000000000LL) QApplication::processEvents(QEventLoop::AllEvents, 1);
        watch.join();
        screens.hideBackdrop();
        // The main window back on the server before the next visit.
        std::thread back([&] { pixelwatch::waitFor(display.c_str(), centre.x(), centre.y(), false, 5000); });
        const std::int64_t hidden = monotonicNs();
        while (monotonicNs() - hidden < 300000000LL) QApplication::processEvents(QEventLoop::AllEvents, 10);
        back.join();
        return seen < 0 ? -1.0 : static_cast<double>(seen - start) / 1e6;
    };
    const double first = visit();
    const double later = visit();
    std::printf("%.3f %.3f %d\n", first, later, ready ? 1 : 0);
    std::fflush(stdout);
    _exit(first < 0 || later < 0 ? 6 : 0);
}

// Milliseconds from launching a child in `mode` to its main window exposed.
double launch(const char* mode, const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    const std::int64_t start = monotonicNs();
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (chdir(folder.c_str()) != 0) _exit(4);
        execl("/proc/self/exe", "torv-bench-ui", "--child", mode, static_cast<char*>(nullptr));
        _exit(5);
    }
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        std::fprintf(stderr, "child %s failed\n", mode);
        std::exit(1);
    }
    if (std::string(mode) == "screens") {
        lastChildText() = text;
        return 0;
    }
    return static_cast<double>(std::stoll(text) - start) / 1e6;
}

// Start-up pairs on the platform named, the program and the bare window
// taking turns; medians of both.
std::pair<double, double> startupPairs(const char* platform, const std::string& folder, int runs) {
    const std::string saved = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    setenv("QT_QPA_PLATFORM", platform, 1);
    std::vector<double> torvMs, bareMs;
    launch("torv", folder);  // warm-up: page cache for libraries, fonts and data
    launch("bare", folder);
    for (int i = 0; i < runs; ++i) {
        torvMs.push_back(launch("torv", folder));
        bareMs.push_back(launch("bare", folder));
    }
    setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    return {median(torvMs), median(bareMs)};
}

// Settings that keep the sort order in memory.
class MemorySettings : public torv::Settings {
public:
    int sort = 1;
    int readInt(const std::string&, int) override { return sort; }
    bool writeInt(const std::string&, int v) override { return sort = v, true; }
    bool hasMachineValue(const std::string&) override { return false; }
    std::string readMachine(const std::string&, const std::string& d) override { return d; }
    bool writeMachine(const std::string&, const std::string&) override { return false; }
};

void settle(QWidget* view) {
    QApplication::processEvents();
    view->repaint();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 3 && std::string(argv[1]) == "--child" && std::string(argv[2]) == "screens") childScreens(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "--child") childStart(argc, argv, std::string(argv[2]) == "torv");
    // For profiling one child by hand: makes the start-up data folder under
    // the given root, prints its path and the environment it needs, and stops.
    if (argc >= 3 && std::string(argv[1]) == "--prepare") {
        privateEnvironment(argv[2]);
        std::printf("cd %s && HOME=%s XDG_CONFIG_HOME=%s XDG_CONFIG_DIRS=%s XDG_RUNTIME_DIR=%s\n",
                    makeDataFolder(argv[2], 10000).c_str(), getenv("HOME"), getenv("XDG_CONFIG_HOME"),
                    getenv("XDG_CONFIG_DIRS"), getenv("XDG_RUNTIME_DIR"));
        return 0;
    }
    bool quick = false;
    for (int i = 1; i < argc; ++i) quick = quick || std::string(argv[i]) == "--quick";
    const std::string root = makeTempDir();
    privateEnvironment(root);
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);

    // Start-up samples are cheap and the machine's own pauses large beside
    // them: enough pairs that the medians hold still.
    const int startRuns = quick ? 15 : 31;
    const int listRuns = quick ? 3 : 7;

    // A real X server for the children: the one set, or one of our own.
    torvtest::XvfbServer xvfb;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        if (!xvfb.start(1280, 1024)) {
            std::fprintf(stderr, "no display and no Xvfb to start\n");
            return 1;
        }
        setenv("DISPLAY", xvfb.display().c_str(), 1);
    }

    const std::string small = makeDataFolder(root, 10000);
    const auto [startupX, bareStartupX] = startupPairs("xcb", small, startRuns);
    const auto [startupOff, bareStartupOff] = startupPairs("offscreen", small, startRuns);

    // The first test screen of a process against a later one, on the server.
    std::vector<double> firstScreen, laterScreen;
    int readyCount = 0;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    for (int i = 0; i < (quick ? 3 : 7); ++i) {
        launch("screens", small);
        double a = 0, b = 0;
        int ready = 0;
        if (std::sscanf(lastChildText().c_str(), "%lf %lf %d", &a, &b, &ready) != 3) std::abort();
        firstScreen.push_back(a);
        laterScreen.push_back(b);
        readyCount += ready;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string large = makeDataFolder(root, 100000);
    if (chdir(large.c_str()) != 0) std::abort();
    torv::ui::QtUi ui;
    torv::ui::QtClock clock;
    torv::ui::QtLocale locale;
    MemorySettings settings;
    torv::REDURAri document(torv::Env{large, &ui, &settings, &clock, &locale});
    if (document.fatal()) std::abort();

    torv::ui::CPatientListView list(document, settings);
    list.resize(220, 700);
    list.show();
    untilExposed(&list);

    // The fair bare list: the same names in file order, sorted inside the
    // timer with the same collator (through sort keys, its fastest form), in
    // a list view of uniform rows, which lays out only what it shows.
    QStringList unsorted;
    for (const auto& p : document.patients()) unsorted << torv::ui::fromWin1252(p.FullName());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto sortedNames = [&] {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(static_cast<std::size_t>(unsorted.size()));
        for (const QString& n : unsorted) keys.push_back(collator.sortKey(n));
        std::vector<int> order(static_cast<std::size_t>(unsorted.size()));
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
        });
        QStringList out;
        out.reserve(unsorted.size());
        for (int i : order) out << unsorted[i];
        return out;
    };
    const QStringList names = sortedNames();
    QStringListModel bareModel;
    QListView bare;
    bare.setUniformItemSizes(true);
    bare.setModel(&bareModel);
    bare.resize(220, 700);
    bare.show();
    untilExposed(&bare);

    std::vector<double> listMs, bareListMs;
    for (int i = 0; i < listRuns; ++i) {
        QElapsedTimer t;
        document.setPatientListChanged(true);
        t.start();
        list.refresh();
        settle(&list);
        listMs.push_back(msSince(t));

        bareModel.setStringList({});
        settle(&bare);
        t.restart();
        bareModel.setStringList(sortedNames());
        settle(&bare);
        bareListMs.push_back(msSince(t));
    }
    if (list.listModel().rowCount() != 100000 ||
        list.listModel().index(0, 0).data().toString() != names.front())
        std::abort();

    const double l = median(listMs), bl = median(bareListMs);
    const double rx = startupX / bareStartupX, ro = startupOff / bareStartupOff;
    std::printf("startup_xvfb_ms: %.1f\nbare_startup_xvfb_ms: %.1f\nstartup_ratio_xvfb: %.2f\n", startupX,
                bareStartupX, rx);
    std::printf("startup_offscreen_ms: %.1f\nbare_startup_offscreen_ms: %.1f\nstartup_ratio_offscreen: %.2f\n",
                startupOff, bareStartupOff, ro);
    std::printf("startup_ratio: %.2f\n", std::max(rx, ro));
    std::printf("list_ms: %.1f\nbare_list_ms: %.1f\nlist_ratio: %.2f\n", l, bl, l / bl);
    const double fs = median(firstScreen), ls = median(laterScreen);
    std::printf("first_screen_ms: %.1f\nlater_screen_ms: %.1f\nfirst_screen_ratio: %.2f\n", fs, ls, fs / ls);
    std::printf("first_screens_with_background_ready: %d of %zu\n", readyCount, firstScreen.size());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}

// ---- Xlib, last: its macros would break the Qt names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pixelwatch {

std::int64_t waitFor(const char* display, int x, int y, bool want, int timeoutMs) {
    Display* d = XOpenDisplay(display);
    if (!d) return -1;
    const Window root = DefaultRootWindow(d);
    const std::int64_t until = monotonicNs() + static_cast<std::int64_t>(timeoutMs) * 1000000;
    std::int64_t seen = -1;
    while (seen < 0 && monotonicNs() < until) {
        if (XImage* image = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap)) {
            const unsigned long p = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            const int r = static_cast<int>((p >> 16) & 0xff), b = static_cast<int>(p & 0xff);
            // The backdrop is a pale blue sky; the main window grey or white there.
            const int g = static_cast<int>((p >> 8) & 0xff);
            const bool sky = r >= 180 && g >= 200 && b >= 240 && b - r >= 8;
            if (sky == want) seen = monotonicNs();
        }
    }
    XCloseDisplay(d);
    return seen;
}

}  // namespace pixelwatch
