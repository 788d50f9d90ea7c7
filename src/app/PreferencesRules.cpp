/*
 * Translates between the stored settings and the values the dialog edits, in both directions. A
 * failure to store the folder comes back as a message for the caller to show.
 */
#include "app/PreferencesRules.h"

#include "platform/BackupFolder.h"
#include "platform/SettingsNames.h"

namespace torv {

PreferencesValues openPreferences(Settings& settings, const std::string& documentsFolder) {
    PreferencesValues v;
    // The dialog's choice is the inverse of the setting: any nonzero value gives choice 0. A
    // stored 2 thus opens as 0 and is written back as 1.
    v.chartChoice = settings.readInt(kChartLinesSetting, kChartLinesDefault) != 0 ? 0 : 1;
    v.backupFolder = backupFolder(settings, documentsFolder);
    return v;
}

PreferencesOutcome applyPreferences(Settings& settings, const PreferencesValues& values) {
    // The chart option is the user's own and is kept even when the folder is refused.
    settings.writeInt(kChartLinesSetting, values.chartChoice == 0 ? 1 : 0);
    PreferencesOutcome o;
    // Tested first, so an unstorable folder never reaches writeMachine().
    if (!values.backupFolderStorable) {
        o.message =
            "The automatic backup directory holds characters that cannot be stored. The directory "
            "was not changed.";
    } else if (!settings.writeMachine(kBackupDirSetting, values.backupFolder)) {
        o.message = "You do not have permission to change the automatic backup directory.";
    }
    if (!o.message.empty()) {
        o.caption = "TORV";
        o.icon = Icon::Error;
    }
    return o;
}

}  // namespace torv
