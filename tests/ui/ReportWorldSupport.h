// The world the report and chart tests start from: a data folder with the
// demonstration content and one patient, opened through the password prompt,
// and the commands run from the main window with their dialogs answered.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "ShellTestSupport.h"
#include "administration/Administration.h"
#include "app/ui/CLUMOView.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/TorvApplication.h"
#include "platform/Ports.h"
#include "platform/ui/PasswordDialog.h"
#include "records/REDURAri.h"

namespace shelltest {

inline QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// An oral test of the demonstration English version with all four sections.
inline torv::OralEntry englishOral(int irCorrect, int cnsAgreements) {
    torv::OralEntry entry;
    entry.date = 44258.4;  // Mar 3, 2021
    entry.versionId = 1;
    entry.sections = 4;
    entry.irCorrect = irCorrect;
    entry.drCorrect = 19;
    entry.cnsAgreements = cnsAgreements;
    entry.paCorrect = 9;
    entry.frCorrect = 8;
    return entry;
}

class ReportWorld {
protected:
    std::string folder_;
    std::unique_ptr<torv::ui::TorvApplication> app_;
    torv::ui::CMainFrame* frame_ = nullptr;

    // Jane Doe in a new data folder under `root`, current in the started program.
    // Callers check QTest::currentTestFailed() after it.
    void openWorld(const std::string& root) {
        folder_ = enterNewDataFolder(root, true);
        for (const auto& entry : std::filesystem::directory_iterator(TORV_DEMO_CONTENT_DIR))
            if (entry.is_regular_file())
                std::filesystem::copy(entry.path(), folder_ + entry.path().filename().string());
        writePatientFile(folder_, {patient(0, "Jane", "Doe", 45000)});
        app_ = std::make_unique<torv::ui::TorvApplication>(QStringList{"TORV", "-Embedding"});
        ModalDriver driver;
        answerPassword<torv::ui::PasswordDialog>(driver, "secret");
        QVERIFY(!app_->startUp().has_value());
        QVERIFY(driver.done());
        frame_ = app_->mainFrame();
        app_->document()->setCurrentPatient(0);
    }

    torv::ui::CLUMOView* view() const { return frame_->lumoView(); }

    // Runs the command and lets the driver answer until it is done.
    void runCommand(torv::Command command, ModalDriver& driver, int timeoutMs = 10000) {
        frame_->execute(command);
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), timeoutMs);
        QVERIFY(driver.unexpected.empty());
    }
};

}  // namespace shelltest
