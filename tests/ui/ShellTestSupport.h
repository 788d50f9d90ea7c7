// Helpers of the application shell's QtTest programs: a private environment
// set up before the QApplication exists, data folder fixtures, and a driver
// that answers the modal dialogs and message boxes the program opens.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Password.h"
#include "platform/DataFiles.h"
#include "records/PatientRecord.h"

namespace shelltest {

inline std::string makeTempDir(const char* tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    return buffer.data();
}

// Points every store and folder Qt uses at a private temporary tree. Runs
// before main (static initialiser), so also before the QApplication exists.
struct PrivateEnvironment {
    std::string root;
    std::string systemConfig;
    explicit PrivateEnvironment(bool refuseMachineStore) {
        root = makeTempDir("torv-shell-test");
        const std::string home = root + "/home";
        std::filesystem::create_directories(home + "/.config");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        if (refuseMachineStore) {
            // A folder below a regular file can never be made, not even by root.
            const std::string blocker = root + "/not-a-folder";
            FILE* f = std::fopen(blocker.c_str(), "w");
            if (f) std::fclose(f);
            systemConfig = blocker + "/xdg";
        } else {
            systemConfig = root + "/etc-xdg";
            std::filesystem::create_directories(systemConfig);
        }
        setenv("XDG_CONFIG_DIRS", systemConfig.c_str(), 1);
        const std::string runtime = root + "/runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

// A fresh data folder made current; returns it with a trailing separator.
inline std::string enterNewDataFolder(const std::string& root, bool withPassword,
                                      const std::string& password = "secret") {
    static int counter = 0;
    const std::string folder = root + "/data" + std::to_string(++counter) + "/";
    std::filesystem::create_directories(folder);
    if (withPassword && !torv::StorePassword(folder, password, nullptr)) std::abort();
    // An installed data folder holds an empty tests file.
    if (withPassword && !torv::writeFileAtomic(folder + "TORV-tst.dat", {0, 0, 0, 0})) std::abort();
    if (chdir(folder.c_str()) != 0) std::abort();
    return folder;
}

// Writes a patient file (format 3) and its number counter holding the records.
inline void writePatientFile(const std::string& folder, const std::vector<torv::PatientRecord>& patients) {
    std::vector<unsigned char> data(12 + patients.size() * torv::PatientRecord::kSize);
    torv::putI32(data.data(), static_cast<std::int32_t>(patients.size()));
    torv::putI32(data.data() + 4, 3);
    torv::putI32(data.data() + 8, static_cast<std::int32_t>(patients.size()));
    std::int32_t next = 0;
    for (std::size_t i = 0; i < patients.size(); ++i) {
        patients[i].encode(data.data() + 12 + i * torv::PatientRecord::kSize);
        next = std::max(next, patients[i].patientId + 1);
    }
    if (!torv::writeFileAtomic(folder + "TORV-pat.dat", data)) std::abort();
    std::vector<unsigned char> counter(4);
    torv::putI32(counter.data(), next);
    if (!torv::writeFileAtomic(folder + "TORV-pat.an", counter)) std::abort();
}

inline torv::PatientRecord patient(std::int32_t id, const char* first, const char* last, double activity) {
    torv::PatientRecord p;
    p.patientId = id;
    p.firstName = first;
    p.lastName = last;
    p.lastActivity = torv::OleDateTime(activity);
    return p;
}

inline QString plainText(const QAbstractButton* b) { return b->text().remove('&'); }

// Clicks the button of `dialog` whose text (without mnemonics) is `text`.
inline bool clickButton(QWidget* dialog, const QString& text) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && plainText(b).compare(text, Qt::CaseInsensitive) == 0) {
            b->click();
            return true;
        }
    }
    return false;
}

struct SeenMessage {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// Answers modal widgets in turn: each step waits until the active modal
// widget satisfies its condition, then acts on it. `idle` steps run when no
// modal widget is up (the main window is working).
class ModalDriver : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    ModalDriver() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &ModalDriver::tick);
        timer_.start();
    }

    void on(Match match, Act act) { steps_.push_back({std::move(match), std::move(act)}); }

    template <class Dialog>
    void onDialog(std::function<void(Dialog*)> act) {
        on([](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; },
           [act](QWidget* w) { act(dynamic_cast<Dialog*>(w)); });
    }
    // Answers the next message box with `button`.
    void onMessage(const QString& button) {
        on([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
           [this, button](QWidget* w) {
               auto* box = qobject_cast<QMessageBox*>(w);
               messages.push_back({box->windowTitle(), box->text(), box->icon()});
               clickButton(box, button);
           });
    }
    void whenIdle(std::function<bool()> ready, std::function<void()> act) {
        on([ready](QWidget* w) { return w == nullptr && ready(); }, [act](QWidget*) { act(); });
    }

    bool done() const { return steps_.empty(); }
    // A message box nobody scripted is recorded and closed, so a test fails
    // on its checks instead of hanging.
    std::vector<SeenMessage> messages;
    std::vector<SeenMessage> unexpected;

private:
    struct Step {
        Match match;
        Act act;
    };
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!steps_.empty() && steps_.front().match(modal)) {
            // Acting may open a nested modal loop; this timer must keep
            // ticking in it, so the act runs from a timer of its own.
            auto act = std::move(steps_.front().act);
            steps_.pop_front();
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0, this, [act, target, hadTarget = modal != nullptr] {
                if (hadTarget && !target) return;
                act(target.data());
            });
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && (steps_.empty() || !steps_.front().match(box))) {
            if (++stuck_ > 200) {  // one second with nothing scripted for it
                unexpected.push_back({box->windowTitle(), box->text(), box->icon()});
                box->reject();
                box->done(QMessageBox::Cancel);
                stuck_ = 0;
            }
        } else {
            stuck_ = 0;
        }
    }
    QTimer timer_;
    std::deque<Step> steps_;
    int stuck_ = 0;
};

// Types into the password dialog's edit and presses OK.
template <class Dialog>
void answerPassword(ModalDriver& driver, const QString& password) {
    driver.onDialog<Dialog>([password](Dialog* d) {
        auto* edit = d->template findChild<QLineEdit*>(QStringLiteral("1008"));
        if (edit) edit->setText(password);
        clickButton(d, QStringLiteral("OK"));
    });
}

}  // namespace shelltest
