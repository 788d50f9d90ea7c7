// Without Qt there is no font measure and no PDF writer: print says so.
#ifndef TORV_ADMIN_HAVE_QT
#include <cstdio>

#include "admin/Commands.h"

namespace torv::admin {

int printReport(const Arguments&) {
    std::fprintf(stderr, "torv-admin print: unavailable (this torv-admin was built without Qt)\n");
    return kExitTrouble;
}

}  // namespace torv::admin
#endif
