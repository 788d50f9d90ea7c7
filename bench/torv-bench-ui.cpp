// Start-up to the shown main window with 10,000 patients (each sample a
// launched process, the password typed in-process), and the patient list
// rebuilt for 100,000, each against the bare Qt equivalent in the same run. Prints medians as "key: value" lines. Run with QT_QPA_PLATFORM=offscreen.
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
#include <time.h>
#include <unistd.h>
#include <memory>
#include <vector>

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
        std::fprintf(stderr, "start-up child %s failed\n", mode);
        std::exit(1);
    }
    return static_cast<double>(std::stoll(text) - start) / 1e6;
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

    const std::string small = makeDataFolder(root, 10000);
    std::vector<double> startup, bareStartup;
    launch("torv", small);  // warm-up: page cache for libraries, fonts and data
    launch("bare", small);
    for (int i = 0; i < startRuns; ++i) {
        startup.push_back(launch("torv", small));
        bareStartup.push_back(launch("bare", small));
    }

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

    QStringList names;
    for (const auto& p : document.patients()) names << torv::ui::fromWin1252(p.FullName());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringListModel bareModel;
    QListView bare;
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
        bareModel.setStringList(names);
        settle(&bare);
        bareListMs.push_back(msSince(t));
    }
    if (list.listModel().rowCount() != 100000 ||
        list.listModel().index(0, 0).data().toString() != names.front())
        std::abort();

    const double s = median(startup), bs = median(bareStartup);
    const double l = median(listMs), bl = median(bareListMs);
    std::printf("startup_ms: %.1f\nbare_startup_ms: %.1f\nstartup_ratio: %.2f\n", s, bs, s / bs);
    std::printf("list_ms: %.1f\nbare_list_ms: %.1f\nlist_ratio: %.2f\n", l, bl, l / bl);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
