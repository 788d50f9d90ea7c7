// Platforms without a lock (no X11 support built, not Windows): the marker is
// still kept, so the examiner is told and start-up finds nothing to undo.
#if !defined(_WIN32) && !defined(TORV_HAVE_X11)

#include "administration/ui/LockdownPlatform.h"

namespace torv::ui::lockplatform {

bool available() { return false; }
bool reachable() { return true; }
void save(Settings&) {}
void engage() {}
void disengage() {}
void restore(Settings&) {}
bool grabsWindows() { return false; }
bool grab(unsigned long) { return false; }
void ungrab() {}

}  // namespace torv::ui::lockplatform

#endif
