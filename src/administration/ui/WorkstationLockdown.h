// The workstation lock of the Qt edge. Where the platform holds input by a
// grab (X11) the grab follows the front test window and each dialog opened
// over it; what else each platform switches off is in its Lockdown*.cpp file.
// What was there before is kept in the settings store while the lock is in
// force, so a run that ended during a section can be undone at start-up.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "administration/Lockdown.h"
#include "platform/Ports.h"

class QWindow;

namespace torv::ui {

class WorkstationLockdown final : public QObject, public Lockdown {
    Q_OBJECT
public:
    explicit WorkstationLockdown(Settings& settings);
    ~WorkstationLockdown() override;  // a lock still held is undone

    void lock() override;
    void unlock() override;
    bool available() const override;
    bool locked() const { return locked_; }

    // The window the input grab is on, null while none holds it (X11 only).
    QWindow* grabWindow() const;

    // Undoes what a lock left in force by an earlier run changed, from the
    // values it saved in the settings store; start-up's restore hook.
    static void restoreLeftLock(const Env& env);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void track(QWindow* window);
    void untrack(QWindow* window);
    void moveGrab();

    Settings& settings_;
    bool locked_ = false;
    // Candidate grab windows, the one in front last.
    std::vector<QPointer<QWindow>> windows_;
    QPointer<QWindow> grabbed_;
    QTimer retry_;
    int retriesLeft_ = 0;
};

}  // namespace torv::ui
