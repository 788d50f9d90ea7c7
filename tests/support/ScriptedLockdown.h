// A Lockdown that logs lock and unlock among the screens' calls, so the
// lock's place among the screens shows.
#pragma once

#include "administration/Lockdown.h"
#include "support/ScriptedScreens.h"

namespace torv::testing {

class ScriptedLockdown : public Lockdown {
public:
    explicit ScriptedLockdown(ScriptedScreens& s) : screens(s) {}
    ScriptedScreens& screens;
    bool canLock = true;
    void lock() override { screens.calls.push_back({"lock", {}, {}}); }
    void unlock() override { screens.calls.push_back({"unlock", {}, {}}); }
    bool available() const override { return canLock; }
};

}  // namespace torv::testing
