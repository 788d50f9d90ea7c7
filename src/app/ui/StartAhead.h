// Start-up work that needs neither Qt nor the password, begun before the
// application object exists so that it runs while Qt loads: the font
// configuration, which Qt would otherwise read on the first text it lays out,
// and the data folder's patient file.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "records/PatientFilePreload.h"

namespace torv::ui {

class StartAhead {
public:
    // The data folder is the current directory, as start-up takes it.
    StartAhead();
    ~StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

    // Waits until the font configuration is read. Qt reads it itself when it
    // is not; waiting only saves reading it twice at once.
    void waitForFonts();
    // The file at `path` as read ahead; an invalid preload when another file
    // was read, or the same path is asked for a second time.
    PatientFilePreload takePatientFile(const std::string& path);

    // The patient file of the data folder `folder` (with its separator).
    static std::string patientFileOf(const std::string& folder);

private:
    std::thread fonts_;
    std::string patientPath_;
    std::unique_ptr<PatientFileReadAhead> patients_;
};

}  // namespace torv::ui
