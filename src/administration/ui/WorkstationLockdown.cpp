#include "administration/ui/WorkstationLockdown.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>

#include "administration/ui/LockdownPlatform.h"
#include "platform/SettingsNames.h"

namespace torv::ui {

namespace {

constexpr int kRetryIntervalMs = 10;
constexpr int kRetryCount = 200;  // two seconds for a window manager to map a window

bool grabCandidate(const QWindow* window) {
    if (!window || !window->isTopLevel() || !window->isVisible()) return false;
    // Tool tips and pop-ups come and go over a screen; the grab stays below them.
    const Qt::WindowType type = window->type();
    return type == Qt::Window || type == Qt::Dialog;
}

}  // namespace

WorkstationLockdown::WorkstationLockdown(Settings& settings) : settings_(settings) {
    retry_.setInterval(kRetryIntervalMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (--retriesLeft_ <= 0) retry_.stop();
        moveGrab();
    });
}

WorkstationLockdown::~WorkstationLockdown() { unlock(); }

bool WorkstationLockdown::available() const { return lockplatform::available(); }

QWindow* WorkstationLockdown::grabWindow() const { return grabbed_.data(); }

void WorkstationLockdown::lock() {
    if (locked_) return;
    locked_ = true;
    if (!lockplatform::reachable()) return;
    // Saved before the marker, so a marker found at start-up always has them.
    lockplatform::save(settings_);
    settings_.writeInt(kLockInForceSetting, 1);
    lockplatform::engage();
    if (!lockplatform::grabsWindows()) return;

    windows_.clear();
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (grabCandidate(window)) windows_.emplace_back(window);
    // Without a stacking order from Qt, the modal or active window is in front.
    QWindow* front = QGuiApplication::modalWindow();
    if (!grabCandidate(front)) front = QGuiApplication::focusWindow();
    if (grabCandidate(front)) track(front);
    qApp->installEventFilter(this);
    moveGrab();
}

void WorkstationLockdown::unlock() {
    if (!locked_) return;
    locked_ = false;
    if (lockplatform::grabsWindows()) {
        qApp->removeEventFilter(this);
        retry_.stop();
        windows_.clear();
        grabbed_.clear();
    }
    if (!lockplatform::reachable()) return;
    lockplatform::disengage();
    lockplatform::restore(settings_);
    settings_.writeInt(kLockInForceSetting, 0);
}

void WorkstationLockdown::restoreLeftLock(const Env& env) {
    lockplatform::restore(*env.settings);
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
    if (!locked_ || !lockplatform::grabsWindows()) return;
    std::erase_if(windows_, [](const QPointer<QWindow>& w) { return !grabCandidate(w); });
    QWindow* front = windows_.empty() ? nullptr : windows_.back().data();
    if (!front) {
        grabbed_.clear();
        return;
    }
    if (front == grabbed_) return;
    if (lockplatform::grab(front->winId())) {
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
}

}  // namespace torv::ui
