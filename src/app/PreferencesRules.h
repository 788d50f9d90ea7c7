// What the Preferences dialog shows on opening and stores on OK.
#pragma once

#include <string>

#include "platform/Ports.h"

namespace torv {

struct PreferencesValues {
    int chartChoice = 0;       // 0 solid coloured lines ("ChartLines" 1), 1 dotted and dashed (0)
    std::string backupFolder;  // the platform's path text, as the file system names it
    // Cleared by the edge when the typed folder has no form in path text.
    bool backupFolderStorable = true;
};

// `documentsFolder` is the user's documents folder (path text), the default's parent.
PreferencesValues openPreferences(Settings& settings, const std::string& documentsFolder);

struct PreferencesOutcome {
    std::string message, caption;  // shown when not empty; the dialog closes either way
    Icon icon = Icon::None;
};

PreferencesOutcome applyPreferences(Settings& settings, const PreferencesValues& values);

}  // namespace torv
