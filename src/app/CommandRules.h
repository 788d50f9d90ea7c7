// When each command of the main window may run, as a function of the document
// alone. Menus, toolbar buttons, accelerators and the command handlers all ask
// here, so a disabled command does nothing by any route.
#pragma once

#include <cstddef>

#include "platform/Command.h"

namespace torv {

class REDURAri;

struct DocumentState {
    bool hasCurrentPatient = false;
    int currentTestCount = 0;
    bool lastTestResumable = false;  // of the current patient's last test
    std::size_t patientRecords = 0;  // deleted records count
};

DocumentState documentState(REDURAri& document);
bool isEnabled(Command command, const DocumentState& state);

}  // namespace torv
