#include "administration/ui/X11Lockdown.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <string>

#include "platform/SettingsNames.h"

#if defined(TORV_HAVE_X11) && !defined(_WIN32)
#define TORV_X11_LOCK 1
#include <qguiapplication_platform.h>
#endif

namespace torv::ui {

namespace {

// While the lock is in force these hold what it changed, so that a later run
// can put it back. -1 means nothing saved.
constexpr char kSavedAccessXSetting[] = "LockdownSavedAccessX";

constexpr int kRetryIntervalMs = 10;
constexpr int kRetryCount = 200;  // two seconds for a window manager to map a window

bool grabCandidate(const QWindow* window) {
    if (!window || !window->isTopLevel() || !window->isVisible()) return false;
    // Tool tips and pop-ups come and go over a screen; the grab stays below them.
    const Qt::WindowType type = window->type();
    return type == Qt::Window || type == Qt::Dialog;
}

}  // namespace

#ifdef TORV_X11_LOCK
namespace x11 {
_XDisplay* display();
bool grab(_XDisplay* display, unsigned long window);
void ungrab(_XDisplay* display);
int accessXKeysEnabled(_XDisplay* display);  // -1 when unknown
void setAccessXKeys(_XDisplay* display, bool enabled);
}  // namespace x11

_XDisplay* x11::display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->display() : nullptr;
}
#endif

#ifdef _WIN32
namespace win {
void lock(Settings& settings);
void unlock(Settings& settings);
void restore(Settings& settings);
}  // namespace win
#endif

WorkstationLockdown::WorkstationLockdown(Settings& settings) : settings_(settings) {
    retry_.setInterval(kRetryIntervalMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (--retriesLeft_ <= 0) retry_.stop();
        moveGrab();
    });
}

WorkstationLockdown::~WorkstationLockdown() { unlock(); }

bool WorkstationLockdown::available() const {
#ifdef _WIN32
    return true;
#elif defined(TORV_X11_LOCK)
    // Under a Wayland compositor an X grab keeps out X programs only: the
    // compositor's own keys still switch away.
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || session == "wayland") return false;
    return x11::display() != nullptr;
#else
    return false;
#endif
}

QWindow* WorkstationLockdown::grabWindow() const { return grabbed_.data(); }

void WorkstationLockdown::lock() {
    if (locked_) return;
    locked_ = true;
#ifdef _WIN32
    win::lock(settings_);
#elif defined(TORV_X11_LOCK)
    _XDisplay* display = x11::display();
    if (!display) return;
    // Saved before the marker, so a marker found at start-up always has them.
    settings_.writeInt(kSavedAccessXSetting, x11::accessXKeysEnabled(display));
    settings_.writeInt(kLockInForceSetting, 1);
    x11::setAccessXKeys(display, false);

    windows_.clear();
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (grabCandidate(window)) windows_.emplace_back(window);
    // Without a stacking order from Qt, the modal or active window is in front.
    QWindow* front = QGuiApplication::modalWindow();
    if (!grabCandidate(front)) front = QGuiApplication::focusWindow();
    if (grabCandidate(front)) track(front);
    qApp->installEventFilter(this);
    moveGrab();
#else
    settings_.writeInt(kLockInForceSetting, 1);
#endif
}

void WorkstationLockdown::unlock() {
    if (!locked_) return;
    locked_ = false;
#ifdef _WIN32
    win::unlock(settings_);
#elif defined(TORV_X11_LOCK)
    qApp->removeEventFilter(this);
    retry_.stop();
    windows_.clear();
    grabbed_.clear();
    _XDisplay* display = x11::display();
    if (!display) return;
    x11::ungrab(display);
    const int saved = settings_.readInt(kSavedAccessXSetting, -1);
    if (saved >= 0) x11::setAccessXKeys(display, saved != 0);
    settings_.writeInt(kLockInForceSetting, 0);
    settings_.writeInt(kSavedAccessXSetting, -1);
#else
    settings_.writeInt(kLockInForceSetting, 0);
#endif
}

void WorkstationLockdown::restoreLeftLock(const Env& env) {
    if (!env.settings) return;
#ifdef _WIN32
    win::restore(*env.settings);
#elif defined(TORV_X11_LOCK)
    const int saved = env.settings->readInt(kSavedAccessXSetting, -1);
    if (saved >= 0) {
        // The server may have been restarted since; then there is nothing to undo,
        // but putting back the session's own value does no harm either.
        if (_XDisplay* display = x11::display()) x11::setAccessXKeys(display, saved != 0);
    }
    env.settings->writeInt(kSavedAccessXSetting, -1);
#endif
    env.settings->writeInt(kLockInForceSetting, 0);
}

bool WorkstationLockdown::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Expose:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        if (auto* window = qobject_cast<QWindow*>(watched); grabCandidate(window)) {
            // A window shown or activated is the one in front; an expose of the
            // front window is the moment a refused grab can succeed.
            if (event->type() != QEvent::Expose) track(window);
            else if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
                track(window);
            QTimer::singleShot(0, this, &WorkstationLockdown::moveGrab);
        }
        break;
    case QEvent::Hide:
    case QEvent::Close:
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            // The server drops a grab whose window is unmapped: take it back to
            // the window below.
            untrack(window);
            QTimer::singleShot(0, this, &WorkstationLockdown::moveGrab);
        }
        break;
    default:
        break;
    }
    return false;
}

void WorkstationLockdown::track(QWindow* window) {
    untrack(window);
    windows_.emplace_back(window);
}

void WorkstationLockdown::untrack(QWindow* window) {
    std::erase_if(windows_, [window](const QPointer<QWindow>& w) { return w.isNull() || w == window; });
    if (grabbed_ == window) grabbed_.clear();
}

void WorkstationLockdown::moveGrab() {
#ifdef TORV_X11_LOCK
    if (!locked_) return;
    std::erase_if(windows_, [](const QPointer<QWindow>& w) { return !grabCandidate(w); });
    QWindow* front = windows_.empty() ? nullptr : windows_.back().data();
    if (!front) {
        grabbed_.clear();
        return;
    }
    if (front == grabbed_) return;
    _XDisplay* display = x11::display();
    if (display && x11::grab(display, front->winId())) {
        grabbed_ = front;
        retry_.stop();
        return;
    }
    // Not viewable yet (a window manager maps it later) or another client holds
    // a grab of its own for a moment: try again shortly.
    grabbed_.clear();
    if (!retry_.isActive()) {
        retriesLeft_ = kRetryCount;
        retry_.start();
    }
#endif
}

}  // namespace torv::ui

// ---- Xlib: after every Qt use, its macros (None, FocusIn, Expose, ...) would
// break the Qt names above.
#ifdef TORV_X11_LOCK
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace torv::ui::x11 {

bool grab(_XDisplay* display, unsigned long window) {
    // Owner events: the program's own windows still get their input as usual,
    // and no other client gets any.
    const int keyboard = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, window, True,
                                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                         EnterWindowMask | LeaveWindowMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

void ungrab(_XDisplay* display) {
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XFlush(display);
}

int accessXKeysEnabled(_XDisplay* display) {
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc) return -1;
    int result = -1;
    if (XkbGetControls(display, XkbAllControlsMask, desc) == Success && desc->ctrls)
        result = (desc->ctrls->enabled_ctrls & XkbAccessXKeysMask) ? 1 : 0;
    XkbFreeKeyboard(desc, 0, True);
    return result;
}

void setAccessXKeys(_XDisplay* display, bool enabled) {
    // The AccessX keys control is what turns sticky keys on after five Shift
    // presses and slow keys after Shift held for eight seconds.
    XkbChangeEnabledControls(display, XkbUseCoreKbd, XkbAccessXKeysMask,
                             enabled ? XkbAccessXKeysMask : 0);
    XSync(display, False);
}

}  // namespace torv::ui::x11
#endif

// ---- Windows: session policies, StickyKeys shortcut, task keys, task bar.
#ifdef _WIN32
#include <windows.h>

namespace torv::ui::win {

namespace {

struct PolicyValue {
    const wchar_t* key;
    const wchar_t* name;
    const char* setting;  // where the earlier value waits while locked
};

constexpr wchar_t kSystemPolicies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kExplorerPolicies[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

const PolicyValue kPolicies[] = {
    {kSystemPolicies, L"DisableTaskMgr", "LockdownSavedDisableTaskMgr"},
    {kSystemPolicies, L"DisableChangePassword", "LockdownSavedDisableChangePassword"},
    {kSystemPolicies, L"DisableLockWorkstation", "LockdownSavedDisableLockWorkstation"},
    {kExplorerPolicies, L"NoLogOff", "LockdownSavedNoLogOff"},
    {kExplorerPolicies, L"NoClose", "LockdownSavedNoClose"},
};
constexpr char kSavedStickyKeysSetting[] = "LockdownSavedStickyKeys";
constexpr int kAbsent = -1;

// The earlier value of one policy: kAbsent when there was none. A value that
// is not a 32-bit number is taken as absent and replaced.
int readPolicy(const PolicyValue& policy) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, policy.key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return kAbsent;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG status = RegQueryValueExW(key, policy.name, nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD) return kAbsent;
    return static_cast<int>(value);
}

void writePolicy(const PolicyValue& policy, int value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, policy.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    if (value == kAbsent) {
        RegDeleteValueW(key, policy.name);
    } else {
        const DWORD data = static_cast<DWORD>(value);
        RegSetValueExW(key, policy.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    }
    RegCloseKey(key);
}

// The task-key layer: a low-level keyboard hook that swallows the key
// combinations that switch away from the test.
HHOOK taskKeyHook = nullptr;

LRESULT CALLBACK swallowTaskKeys(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        const bool alt = (key->flags & LLKHF_ALTDOWN) != 0;
        const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool swallow = (key->vkCode == VK_TAB && alt) || (key->vkCode == VK_ESCAPE && alt) ||
                             (key->vkCode == VK_ESCAPE && ctrl) || key->vkCode == VK_LWIN ||
                             key->vkCode == VK_RWIN;
        if (swallow) return 1;
    }
    return CallNextHookEx(taskKeyHook, code, message, data);
}

void enableTaskBar(bool enable) {
    if (HWND bar = FindWindowW(L"Shell_traywnd", nullptr)) EnableWindow(bar, enable ? TRUE : FALSE);
}

void restoreStickyKeys(Settings& settings) {
    const int flags = settings.readInt(kSavedStickyKeysSetting, kAbsent);
    if (flags == kAbsent) return;
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    if (SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0)) {
        sticky.dwFlags = (sticky.dwFlags & ~SKF_HOTKEYACTIVE) | (static_cast<DWORD>(flags) & SKF_HOTKEYACTIVE);
        SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0);
    }
    settings.writeInt(kSavedStickyKeysSetting, kAbsent);
}

void restorePolicies(Settings& settings) {
    for (const PolicyValue& policy : kPolicies) {
        writePolicy(policy, settings.readInt(policy.setting, kAbsent));
        settings.writeInt(policy.setting, kAbsent);
    }
}

}  // namespace

void lock(Settings& settings) {
    // Saved before the marker, so a marker found at start-up always has them.
    for (const PolicyValue& policy : kPolicies) settings.writeInt(policy.setting, readPolicy(policy));
    STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
    const bool haveSticky = SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0) != 0;
    settings.writeInt(kSavedStickyKeysSetting, haveSticky ? static_cast<int>(sticky.dwFlags) : kAbsent);
    settings.writeInt(kLockInForceSetting, 1);

    for (const PolicyValue& policy : kPolicies) writePolicy(policy, 1);
    if (haveSticky) {
        sticky.dwFlags &= ~SKF_HOTKEYACTIVE;
        SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0);
    }
    if (!taskKeyHook)
        taskKeyHook = SetWindowsHookExW(WH_KEYBOARD_LL, swallowTaskKeys, GetModuleHandleW(nullptr), 0);
    enableTaskBar(false);
}

void unlock(Settings& settings) {
    if (taskKeyHook) {
        UnhookWindowsHookEx(taskKeyHook);
        taskKeyHook = nullptr;
    }
    enableTaskBar(true);
    restore(settings);
}

void restore(Settings& settings) {
    restorePolicies(settings);
    restoreStickyKeys(settings);
    enableTaskBar(true);
    settings.writeInt(kLockInForceSetting, 0);
}

}  // namespace torv::ui::win
#endif
