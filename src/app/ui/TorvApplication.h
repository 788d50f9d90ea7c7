// The application object: start-up from the command line to the shown main
// window, the event loop, and what happens at exit.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/HelpSystem.h"
#include "app/ui/QtDialogs.h"
#include "platform/ui/QtPorts.h"
#include "platform/Ports.h"

namespace torv {
class REDURAri;
class VersionCatalog;
class GroupSets;
class VersionLookup;
class SectionAdministrator;
}

class QWidget;

namespace torv::ui {

class CMainFrame;
class StartAhead;
class QtScreens;
class QtSound;
class WorkstationLockdown;

// Shows the main window at the screen's size and gives it the keyboard.
void showMainWindow(QWidget& frame);

class TorvApplication {
public:
    // Call once the QApplication exists; `ahead`, when given, was made before
    // it and must outlive start-up.
    explicit TorvApplication(QStringList arguments, StartAhead* ahead = nullptr);
    ~TorvApplication();

    // Start-up up to the painted main window. Returns the exit status when the
    // program ends before its event loop, nothing when the window is up.
    std::optional<int> startUp();
    // startUp(), then the event loop; the program's exit status.
    int run();

    // Undoes a workstation lock a previous run left in force; registered by
    // the lockdown code, run at start-up when the marker setting is found.
    using RestoreHook = std::function<void(const Env&)>;
    static RestoreHook& lockdownRestoreHook();

    // Versions the document resolves test records against; without a call
    // the data folder's catalogue.
    void setVersions(const VersionLookup* versions) { versions_ = versions; }
    // The data folder's catalogue, made at start-up.
    VersionCatalog* catalog() const { return catalog_.get(); }

    bool splashEnabled() const { return splashEnabled_; }
    const std::string& dataFolder() const { return dataFolder_; }
    const std::string& documentsFolder() const { return documentsFolder_; }
    const HelpSystem& help() const { return help_; }
    REDURAri* document() const { return document_.get(); }
    CMainFrame* mainFrame() const { return frame_.get(); }
    QtScreens* screens() const { return screens_.get(); }
    QtUi& ui() { return ui_; }
    QtSettings& settings() { return settings_; }

    static bool splashEnabledFor(const QStringList& arguments);

private:
    QStringList arguments_;
    StartAhead* ahead_ = nullptr;
    bool splashEnabled_ = true;
    QtUi ui_;
    QtDialogs dialogs_{ui_};
    QtSettings settings_;
    QtLocale locale_;
    QtClock clock_;
    HelpSystem help_;
    std::string dataFolder_;
    std::string documentsFolder_;
    const VersionLookup* versions_ = nullptr;
    // What the document administers tests with; outlive the document.
    std::unique_ptr<QtSound> sound_;
    std::unique_ptr<WorkstationLockdown> lockdown_;
    std::unique_ptr<QtScreens> screens_;
    std::unique_ptr<VersionCatalog> catalog_;
    std::unique_ptr<GroupSets> groupSets_;
    std::unique_ptr<SectionAdministrator> administrator_;
    std::unique_ptr<REDURAri> document_;
    std::unique_ptr<CMainFrame> frame_;
};

// The user's documents folder, created when missing; empty when there is none.
std::string userDocumentsFolder();

}  // namespace torv::ui
