/*
 * Writes the day's export and then the day's tar archive into the backup folder, stopping with a
 * message when one of them cannot be made. The export is built in the data folder and moved
 * afterwards, while the archive goes to the backup folder through its own AtomicOutput. One
 * progress display spans both: WriteExport begins it with room for the archive's files, and
 * writeFullBackup steps it once per file.
 */
#include "exchange/AutomaticBackup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "exchange/AtomicOutput.h"
#include "exchange/Export.h"
#include "exchange/FullBackup.h"
#include "platform/BackupFolder.h"
#include "platform/DataFiles.h"
#include "platform/OleDate.h"
#include "platform/SettingsNames.h"
#include "records/REDURAri.h"

namespace torv {

namespace {

constexpr char kCaption[] = "TORV";
constexpr char kCreateFailed[] = "Error creating automatic backup file!";
constexpr char kMoveFailed[] = "Error creating automatic backup file:\n";

// Moves `from` over `to`: a rename, or across file systems a copy landing as
// a temporary file renamed over `to`, so an earlier file there stays whole
// until the new one is.
bool moveReplacing(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only a target on another file system is worth a copy; another rename error would not be
    // cured by one.
    if (errno != EXDEV) return false;
    const auto data = readWholeFile(from);
    AtomicOutput out;
    if (!data || !out.open(to)) return false;
    out.write(data->data(), data->size());
    // The source is unlinked only after this, so a failed copy loses neither it nor the earlier
    // target.
    if (!out.commit()) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::string backupBaseName(double oleNow) {
    const auto p = OleDateTime(oleNow).parts();
    char text[32];
    // The year keeps its last two digits, 2007 giving 07. A time without date parts gives 000000.
    std::snprintf(text, sizeof text, "%s%02d%02d%02d", kProductName, p ? p->year % 100 : 0,
                  p ? p->month : 0, p ? p->day : 0);
    return text;
}

void AutomaticBackup(REDURAri& document, const VersionCatalog& catalog,
                     const std::string& documentsFolder) {
    if (!document.ReloadIfChanged()) return;
    const Env& env = document.env();
    if (!env.settings) return;
    std::string folder = backupFolder(*env.settings, documentsFolder);
    if (folder.empty()) return;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Ui* ui = env.ui;
    auto error = [&](const std::string& text) {
        if (ui) ui->message(text, kCaption, Icon::Error, Buttons::Ok);
    };

    const std::string base = backupBaseName(env.clock ? env.clock->now() : 0.0);
    const std::string local = env.dataFolder + base + ".bak";
    const std::vector<std::string> files = fullBackupFiles(env.dataFolder);
    {
        AtomicOutput out;
        if (!out.open(local)) {
            error(kCreateFailed);
            return;
        }
        WriteExport(document, catalog, out, true, "Backing up all data",
                    static_cast<int>(files.size()));
        if (!out.commit()) {
            if (ui) ui->endProgress();
            error(kCreateFailed);
            return;
        }
    }

    const std::string target = folder + "/" + base + ".bak";
    std::error_code ec;
    // The error code keeps this call from throwing. A folder that could not be made shows up as a
    // failed move just below.
    std::filesystem::create_directories(folder, ec);
    if (!moveReplacing(local, target)) {
        if (ui) ui->endProgress();
        error(kMoveFailed + target);
        return;
    }

    const std::string archive = folder + "/" + base + ".tar";
    AtomicOutput out;
    // The commit is reached only when the whole archive was written; otherwise an earlier archive
    // of the same day stays as it was.
    const bool ok = out.open(archive) && writeFullBackup(env, files, out) && out.commit();
    if (ui) ui->endProgress();
    if (!ok) error(kMoveFailed + archive);
}

}  // namespace torv
