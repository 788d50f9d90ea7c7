// What each platform does for the workstation lock; WorkstationLockdown holds
// the order of the steps and the markers in the settings store, so every
// platform keeps the same contract: what a lock changes is saved before the
// in-force marker is set, and put back before it is cleared.
#pragma once

#include "platform/Ports.h"

namespace torv::ui::lockplatform {

// Whether a lock here keeps the patient from switching away.
bool available();
// Whether the platform can be reached at all now (an X server for X11); a
// lock that cannot reach it changes nothing, not even the marker.
bool reachable();
// Saves what engage() will change, in the settings store.
void save(Settings& settings);
void engage();
// Undoes engage() as far as it needs no saved values.
void disengage();
// Puts back what save() kept, and forgets it; also what a crashed run left.
void restore(Settings& settings);

// Input held by grabbing it on the front window (X11); elsewhere false.
bool grabsWindows();
bool grab(unsigned long window);
void ungrab();

}  // namespace torv::ui::lockplatform
