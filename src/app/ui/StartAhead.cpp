/*
 * Starts both reads in the constructor; the owner then collects them through waitForFonts() and
 * takePatientFile().
 */
#include "app/ui/StartAhead.h"

#include <filesystem>
#include <system_error>

#include "platform/DataFiles.h"
#include "records/REDURAri.h"

#ifdef TORV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace torv::ui {

std::string StartAhead::patientFileOf(const std::string& folder) {
    return dataFilePath(folder, "-pat.dat");
}

StartAhead::StartAhead() {
#ifdef TORV_HAVE_FONTCONFIG
    // Thread-safe: should Qt get there first, both read and one result stays.
    try {
        // If no thread can be started, `fonts_` stays unjoinable and waitForFonts() returns at
        // once.
        fonts_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
#endif
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return;
    patientPath_ = patientFileOf(withTrailingSeparator(current.string()));
    patients_ = std::make_unique<PatientFileReadAhead>(patientPath_);
}

// Destroying a thread that is still joinable would end the program.
StartAhead::~StartAhead() { waitForFonts(); }

void StartAhead::waitForFonts() {
    if (fonts_.joinable()) fonts_.join();
}

PatientFilePreload StartAhead::takePatientFile(const std::string& path) {
    if (!patients_) return {};
    PatientFilePreload preload = patients_->take();
    // Given up before the paths are compared, so a call with another path uses up the read-ahead
    // too.
    patients_.reset();
    if (path != patientPath_) return {};
    return preload;
}

}  // namespace torv::ui
