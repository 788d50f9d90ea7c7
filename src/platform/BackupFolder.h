// Where the automatic backups go: the machine setting "BackupDir", by default
// the user's documents folder + "/TORV". Preferences shows the same folder.
#pragma once

#include <string>

namespace torv {

class Settings;

inline constexpr char kBackupDirSettingName[] = "BackupDir";

// Empty (no backup) when there is no documents folder.
std::string defaultBackupFolder(const std::string& documentsFolder);
// The folder as set; empty means no backup is made.
std::string backupFolder(Settings& settings, const std::string& documentsFolder);

}  // namespace torv
