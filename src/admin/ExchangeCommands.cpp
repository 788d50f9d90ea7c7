// export FILE and import FILE: the menu's export and import (and the full
// backup and its restore) with the console ports; file questions are
// answered Cancel.
#include <cstdio>
#include <string>

#include "admin/Commands.h"
#include "admin/ConsolePorts.h"
#include "administration/VersionCatalog.h"
#include "exchange/AtomicOutput.h"
#include "exchange/Export.h"
#include "exchange/FullBackup.h"
#include "exchange/Import.h"
#include "platform/DataFiles.h"
#include "records/REDURAri.h"

namespace torv::admin {

namespace {

// One of the three names is enough. The message is printed here, so callers just return
// kExitTrouble, and they ask before building a Session, which opens the document on the folder.
bool isDataFolder(const std::string& folder) {
    for (const char* name : {"Password.dat", "TORV-pat.dat", "Patients.dat"})
        if (fileExists(joinPath(folder, name))) return true;
    std::fprintf(stderr,
                 "torv-admin: %s is not a TORV data folder (it holds neither Password.dat nor a "
                 "patient file); run torv-admin in the data folder.\n",
                 folder.c_str());
    return false;
}

bool hasExtension(const std::string& path, const std::string& ext) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "out.d/backup" has its dot at 3 and its
    // slash at 5, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string e = path.substr(dot + 1);
    // Only the path's side is lowered, so ext must be passed in lower case: "A.TAR" matches "tar".
    // The cast keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

// Members are built in the order declared, and the order matters: catalog takes folder and
// settings, and document takes pointers to the members above it. Destruction runs in reverse, so
// document goes before what it points to.
struct Session {
    ConsoleUi ui;
    MemorySettings settings;
    LocalClock clock;
    EnglishLocale locale;
    std::string folder = dataFolder();
    VersionCatalog catalog{folder, &settings};
    REDURAri document{Env{folder, &ui, &settings, &clock, &locale}, &catalog};
};

}  // namespace

int exportData(const Arguments& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: torv-admin export FILE\n");
        return kExitTrouble;
    }
    if (!isDataFolder(dataFolder())) return kExitTrouble;
    Session s;
    // Checked before the output is opened, so a document that failed to load leaves the target
    // path untouched.
    if (s.document.fatal()) return kExitRefused;
    const std::string& path = args[0];
    if (hasExtension(path, "tar")) {
        AtomicOutput out;
        if (!out.open(path)) {
            report("Error opening output file.");
            return kExitRefused;
        }
        // The || reaches commit() only after the whole backup has been written; a failed write
        // returns without committing.
        if (!writeFullBackup(s.document.env(), fullBackupFiles(s.folder), out) || !out.commit()) {
            report("Error writing output file.");
            return kExitRefused;
        }
        return kExitOk;
    }
    const ExportOutcome outcome =
        exportToFile(s.document, s.catalog, path, isCsvPath(path), "Exporting");
    return outcome == ExportOutcome::Written ? kExitOk : kExitRefused;
}

int importData(const Arguments& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Usage: torv-admin import FILE\n");
        return kExitTrouble;
    }
    if (!isDataFolder(dataFolder())) return kExitTrouble;
    // Tested before the Session so that a mistyped path ends as kExitTrouble without loading the
    // document, while a file that fails to import ends as kExitRefused.
    if (!fileExists(args[0])) {
        std::fprintf(stderr, "torv-admin: %s does not exist.\n", args[0].c_str());
        return kExitTrouble;
    }
    Session s;
    if (s.document.fatal()) return kExitRefused;
    return importFile(s.document, s.catalog, args[0]) == ImportOutcome::Imported ? kExitOk
                                                                                  : kExitRefused;
}

}  // namespace torv::admin
