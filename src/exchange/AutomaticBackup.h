// The backups made when the main window closes: the day's comma-separated
// export "TORV%y%m%d.bak" and the full backup "TORV%y%m%d.tar", both in the
// backup folder. Never prevents closing.
#pragma once

#include <string>

namespace torv {

class REDURAri;
class VersionCatalog;

// "TORV070103" for 3 January 2007.
std::string backupBaseName(double oleNow);

// `documentsFolder` gives the default backup folder (documents + "/TORV").
void AutomaticBackup(REDURAri& document, const VersionCatalog& catalog,
                     const std::string& documentsFolder);

}  // namespace torv
