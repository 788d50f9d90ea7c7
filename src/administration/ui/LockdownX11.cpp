// The X11 lock: the keyboard and pointer grab on the front test window, and
// the XKB accessibility shortcuts off (sticky keys after five Shift presses,
// slow keys after Shift held).
#if defined(TORV_HAVE_X11) && !defined(_WIN32)

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include "administration/ui/LockdownPlatform.h"

// Xlib after every Qt header: its macros (None, FocusIn, Expose, ...) would
// break Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace torv::ui::lockplatform {

namespace {

// While the lock is in force this holds the AccessX state it replaced, so a
// later run can put it back. -1 means nothing saved.
constexpr char kSavedAccessXSetting[] = "LockdownSavedAccessX";

Display* display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->display() : nullptr;
}

int accessXKeysEnabled(Display* display) {
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc) return -1;
    int result = -1;
    if (XkbGetControls(display, XkbAllControlsMask, desc) == Success && desc->ctrls)
        result = (desc->ctrls->enabled_ctrls & XkbAccessXKeysMask) ? 1 : 0;
    XkbFreeKeyboard(desc, 0, True);
    return result;
}

void setAccessXKeys(Display* display, bool enabled) {
    XkbChangeEnabledControls(display, XkbUseCoreKbd, XkbAccessXKeysMask, enabled ? XkbAccessXKeysMask : 0);
    XSync(display, False);
}

}  // namespace

bool available() {
    // Under a Wayland compositor an X grab keeps out X programs only: the
    // compositor's own keys still switch away.
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || session == "wayland") return false;
    return display() != nullptr;
}

bool reachable() { return display() != nullptr; }

void save(Settings& settings) {
    if (Display* d = display()) settings.writeInt(kSavedAccessXSetting, accessXKeysEnabled(d));
}

void engage() {
    if (Display* d = display()) setAccessXKeys(d, false);
}

void disengage() { ungrab(); }

void restore(Settings& settings) {
    const int saved = settings.readInt(kSavedAccessXSetting, -1);
    // After a crash the server may have been restarted; putting back the
    // session's own value does no harm either.
    if (saved >= 0)
        if (Display* d = display()) setAccessXKeys(d, saved != 0);
    settings.writeInt(kSavedAccessXSetting, -1);
}

bool grabsWindows() { return true; }

bool grab(unsigned long window) {
    Display* d = display();
    if (!d) return false;
    // Owner events: the program's own windows still get their input as usual,
    // and no other client gets any.
    const int keyboard = XGrabKeyboard(d, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(d, window, True,
                                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                         EnterWindowMask | LeaveWindowMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

void ungrab() {
    Display* d = display();
    if (!d) return;
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XFlush(d);
}

}  // namespace torv::ui::lockplatform

#endif
