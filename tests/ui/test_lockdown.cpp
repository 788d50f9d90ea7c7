// The workstation lock on a real X server (a private Xvfb): while locked no
// other client can take the keyboard or the pointer, yet a dialog opened over
// the locked screen still gets keys and clicks; the keyboard accessibility
// shortcuts and the lock marker are put back afterwards, also by the restore
// a later start-up runs for a lock left in force.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QMainWindow>
#include <QtTest>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "administration/ui/WorkstationLockdown.h"
#include "platform/SettingsNames.h"
#include "support/MemorySettings.h"
#include "support/XvfbServer.h"
#include "app/ui/TorvApplication.h"

struct _XDisplay;

namespace {

using torv::testing::MemorySettings;

// Another program on the same display, with a connection of its own.
class OtherClient {
public:
    explicit OtherClient(const char* display);
    ~OtherClient();
    bool connected() const { return display_ != nullptr; }
    // The XGrabKeyboard / XGrabPointer status on the root window; a grab that
    // succeeds is released at once.
    int grabKeyboard();
    int grabPointer();
    // Keys and clicks through the X test extension, as from the real devices.
    void type(const char* keysymNames);
    void click(int x, int y);
    int accessXKeys();  // 1 on, 0 off, -1 unknown
    void setAccessXKeys(bool on);

private:
    _XDisplay* display_ = nullptr;
};

torvtest::XvfbServer xvfb;
bool haveServer = false;

}  // namespace

// Xlib's status codes, kept apart from its macros.
int grabSuccess();
int alreadyGrabbed();

class LockdownTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (torvtest::XvfbServer::executable().empty())
            QSKIP("Xvfb is not installed: the lock needs a real X server");
        QVERIFY2(haveServer, "Xvfb is installed but did not start");
    }

    // The grab follows a modal dialog over the locked screen and back; other
    // clients get neither keyboard nor pointer until unlock.
    void grabFollowsDialogAndOthersAreShutOut() {
        OtherClient other(xvfb.display().c_str());
        QVERIFY(other.connected());
        MemorySettings settings;
        torv::ui::WorkstationLockdown lockdown(settings);
        QVERIFY(lockdown.available());

        QWidget screen;
        screen.setGeometry(QGuiApplication::primaryScreen()->geometry());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(other.grabKeyboard(), grabSuccess());

        lockdown.lock();
        QCOMPARE(settings.readInt(torv::kLockInForceSetting, 0), 1);
        QTRY_COMPARE(lockdown.grabWindow(), screen.windowHandle());
        QCOMPARE(other.grabKeyboard(), alreadyGrabbed());
        QCOMPARE(other.grabPointer(), alreadyGrabbed());

        QDialog password(&screen);
        password.setModal(true);
        auto* edit = new QLineEdit(&password);
        edit->setEchoMode(QLineEdit::Password);
        auto* ok = new QPushButton("OK", &password);
        auto* layout = new QVBoxLayout(&password);
        layout->addWidget(edit);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, &password, &QDialog::accept);
        password.show();
        QVERIFY(QTest::qWaitForWindowExposed(&password));
        QTRY_COMPARE(lockdown.grabWindow(), password.windowHandle());
        QCOMPARE(other.grabKeyboard(), alreadyGrabbed());

        other.type("s e c r e t");
        QTRY_COMPARE(edit->text(), QString("secret"));
        const QPoint centre = ok->mapToGlobal(ok->rect().center());
        other.click(centre.x(), centre.y());
        QTRY_VERIFY(!password.isVisible());
        QCOMPARE(password.result(), int(QDialog::Accepted));

        // Closing the dialog unmapped the grab window: the screen has it again.
        QTRY_COMPARE(lockdown.grabWindow(), screen.windowHandle());
        QCOMPARE(other.grabKeyboard(), alreadyGrabbed());
        QCOMPARE(other.grabPointer(), alreadyGrabbed());

        lockdown.unlock();
        QCOMPARE(settings.readInt(torv::kLockInForceSetting, -1), 0);
        QCOMPARE(other.grabKeyboard(), grabSuccess());
        QCOMPARE(other.grabPointer(), grabSuccess());
    }

    // A Wayland compositor keeps its own keys even from X programs: no lock.
    void unavailableUnderWayland_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("available");
        QTest::newRow("plain X") << QByteArray("XDG_SESSION_TYPE") << QByteArray("x11") << true;
        QTest::newRow("Wayland display") << QByteArray("WAYLAND_DISPLAY") << QByteArray("wayland-0") << false;
        QTest::newRow("Wayland session") << QByteArray("XDG_SESSION_TYPE") << QByteArray("wayland") << false;
    }
    void unavailableUnderWayland() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, available);
        MemorySettings settings;
        torv::ui::WorkstationLockdown lockdown(settings);
        qputenv(variable.constData(), value);
        const bool seen = lockdown.available();
        qunsetenv(variable.constData());
        QCOMPARE(seen, available);
    }

    // Sticky and slow keys by Shift are off during the lock and come back as
    // they were, whichever way they were.
    void accessXShortcutsOffDuringLockAndRestored_data() {
        QTest::addColumn<bool>("before");
        QTest::newRow("on before") << true;
        QTest::newRow("off before") << false;
    }
    void accessXShortcutsOffDuringLockAndRestored() {
        QFETCH(bool, before);
        OtherClient other(xvfb.display().c_str());
        QVERIFY(other.connected());
        other.setAccessXKeys(before);
        QCOMPARE(other.accessXKeys(), int(before));
        MemorySettings settings;
        {
            torv::ui::WorkstationLockdown lockdown(settings);
            lockdown.lock();
            QCOMPARE(other.accessXKeys(), 0);
            lockdown.unlock();
            QCOMPARE(other.accessXKeys(), int(before));
            other.setAccessXKeys(!before);
            // A second section saves afresh: what the session has now comes back.
            lockdown.lock();
            QCOMPARE(other.accessXKeys(), 0);
        }
        // Destroyed while locked: undone all the same.
        QCOMPARE(other.accessXKeys(), int(!before));
        QCOMPARE(settings.readInt(torv::kLockInForceSetting, -1), 0);
    }

    // What a run that ended during a section leaves in the settings store is
    // enough for the next start-up to put the shortcuts back.
    void restoreUndoesLockLeftByEndedRun() {
        OtherClient other(xvfb.display().c_str());
        QVERIFY(other.connected());
        other.setAccessXKeys(true);
        MemorySettings settings;
        MemorySettings leftBehind;
        {
            torv::ui::WorkstationLockdown lockdown(settings);
            lockdown.lock();
            leftBehind = settings;
        }
        other.setAccessXKeys(false);  // as the ended run's lock left the server
        QCOMPARE(leftBehind.readInt(torv::kLockInForceSetting, 0), 1);

        torv::Env env;
        env.settings = &leftBehind;
        torv::ui::WorkstationLockdown::restoreLeftLock(env);
        QCOMPARE(other.accessXKeys(), 1);
        QCOMPARE(leftBehind.readInt(torv::kLockInForceSetting, -1), 0);

        // Nothing saved any more: a second restore leaves the session alone.
        other.setAccessXKeys(false);
        torv::ui::WorkstationLockdown::restoreLeftLock(env);
        QCOMPARE(other.accessXKeys(), 0);
    }

    // With no window manager, the main window shown after a closed dialog
    // takes the keyboard itself, so its accelerators work before any click.
    void mainWindowTakesTheKeyboardWhenShown() {
        if (!haveServer) QSKIP("needs the private X server");
        QDialog password;
        password.show();
        QVERIFY(QTest::qWaitForWindowExposed(&password));
        password.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&password));
        password.close();
        QMainWindow frame;
        torv::ui::showMainWindow(frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame, 2000));
    }
};

int main(int argc, char* argv[]) {
    haveServer = xvfb.start();
    // ctest runs the Qt tests offscreen; this one needs its own real display.
    setenv("QT_QPA_PLATFORM", haveServer ? "xcb" : "offscreen", 1);
    if (haveServer) setenv("DISPLAY", xvfb.display().c_str(), 1);
    // The lock is judged by the session this test runs in, not the caller's.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    int result = 0;
    {
        QApplication app(argc, argv);
        LockdownTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    xvfb.stop();
    return result;
}

#include "test_lockdown.moc"

// ---- Xlib, last: its macros (None, KeyPress, Status, ...) clash with Qt names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstring>
#include <sstream>

int grabSuccess() { return GrabSuccess; }
int alreadyGrabbed() { return AlreadyGrabbed; }

OtherClient::OtherClient(const char* display) : display_(XOpenDisplay(display)) {}

OtherClient::~OtherClient() {
    if (display_) XCloseDisplay(display_);
}

int OtherClient::grabKeyboard() {
    const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return status;
}

int OtherClient::grabPointer() {
    const int status = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return status;
}

void OtherClient::type(const char* keysymNames) {
    std::istringstream names(keysymNames);
    std::string name;
    while (names >> name) {
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XSync(display_, False);
}

void OtherClient::click(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

int OtherClient::accessXKeys() {
    XkbDescPtr desc = XkbAllocKeyboard();
    int result = -1;
    if (XkbGetControls(display_, XkbAllControlsMask, desc) == Success && desc->ctrls)
        result = (desc->ctrls->enabled_ctrls & XkbAccessXKeysMask) ? 1 : 0;
    XkbFreeKeyboard(desc, 0, True);
    return result;
}

void OtherClient::setAccessXKeys(bool on) {
    XkbChangeEnabledControls(display_, XkbUseCoreKbd, XkbAccessXKeysMask, on ? XkbAccessXKeysMask : 0);
    XSync(display_, False);
}
