#include "platform/BackupFolder.h"

#include "platform/Ports.h"

namespace torv {

std::string defaultBackupFolder(const std::string& documentsFolder) {
    std::string folder = documentsFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "TORV";
}

std::string backupFolder(Settings& settings, const std::string& documentsFolder) {
    return settings.readMachine(kBackupDirSettingName, defaultBackupFolder(documentsFolder));
}

}  // namespace torv
