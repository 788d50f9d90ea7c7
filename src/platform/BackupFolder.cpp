#include "platform/BackupFolder.h"

#include "platform/Ports.h"

namespace torv {

std::string defaultBackupFolder(const std::string& documentsFolder) {
    // Without a documents folder there is no default: never a folder at the root.
    if (documentsFolder.empty()) return {};
    std::string folder = documentsFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "TORV";
}

std::string backupFolder(Settings& settings, const std::string& documentsFolder) {
    return settings.readMachine(kBackupDirSettingName, defaultBackupFolder(documentsFolder));
}

}  // namespace torv
