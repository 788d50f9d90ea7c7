#include "app/ui/TorvApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <clocale>
#include <filesystem>
#include <system_error>

#include "administration/ui/Background.h"
#include "administration/ui/WorkstationLockdown.h"
#include "administration/SectionAdministrator.h"
#include "administration/VersionCatalog.h"
#include "administration/ui/QtScreens.h"
#include "administration/ui/QtSound.h"
#include "platform/Password.h"
#include "platform/SettingsNames.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/StartAhead.h"
#include "app/ui/TorvStyle.h"
#include "groups/GroupSet.h"
#include "platform/DataFiles.h"
#include "records/PatientFilePreload.h"
#include "records/REDURAri.h"

// The pictures live in the static ui library; naming the initialiser keeps
// the linker from dropping them.
static void initResources() { Q_INIT_RESOURCE(torv); }

namespace torv::ui {

namespace {
// After the main window's first frames, so the thread does not compete with them.
constexpr int kBackgroundDelayMs = 300;
}  // namespace

std::string userDocumentsFolder() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) return {};
    if (!QDir().mkpath(path)) return {};
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

TorvApplication::TorvApplication(QStringList arguments, StartAhead* ahead)
    : arguments_(std::move(arguments)), ahead_(ahead) {
    // The application object set every category from the environment; number
    // texts of files and reports must not pick up a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    initResources();
    installTorvStyle();
}

TorvApplication::~TorvApplication() {
    frame_.reset();
    document_.reset();
}

TorvApplication::RestoreHook& TorvApplication::lockdownRestoreHook() {
    static RestoreHook hook = WorkstationLockdown::restoreLeftLock;
    return hook;
}

bool TorvApplication::splashEnabledFor(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString a = arguments[i];
        if (a.startsWith('-') || a.startsWith('/')) a.remove(0, 1);
        if (a.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
            a.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

void showMainWindow(QWidget& frame) {
    // Without a window manager nobody maximises: start at the screen's size.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    // Nor does anybody give it the keyboard after the password dialog (a
    // kiosk session): take it, as the end of a visit does.
    frame.raise();
    frame.activateWindow();
}

std::optional<int> TorvApplication::startUp() {
    constexpr int kFailed = 1;
    splashEnabled_ = splashEnabledFor(arguments_);

    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return kFailed;
    dataFolder_ = withTrailingSeparator(current.string());
    documentsFolder_ = userDocumentsFolder();
    help_.setPath(dataFolder_ + "TORV.chm");
    // Nothing above draws text; from here on the font configuration is needed.
    if (ahead_) ahead_->waitForFonts();

    if (!PasswordFileExists(dataFolder_)) {
        ui_.message("A required file, password.dat, was not found.", "Error!", Icon::Error,
                    Buttons::Ok);
        return kFailed;
    }
    // The patient file is decoded while the dialog waits for the password
    // (or since before Qt loaded); the document checks the bytes under its
    // lock before it takes them.
    const std::string patientFile = StartAhead::patientFileOf(dataFolder_);
    std::optional<PatientFileReadAhead> readAhead;
    if (!ahead_) readAhead.emplace(patientFile);
    {
        PasswordDialog password(QStringLiteral("Please enter your password:"), dataFolder_, ui_);
        if (password.exec() != QDialog::Accepted) return kFailed;
    }

    // Temporary files of crashed runs; a file another copy is writing is locked.
    removeStaleTemporaries(dataFolder_);
    Env env{dataFolder_, &ui_, &settings_, &clock_, &locale_};
    if (settings_.readInt(kLockInForceSetting, 0) != 0) {
        if (const RestoreHook& restore = lockdownRestoreHook()) restore(env);
        settings_.writeInt(kLockInForceSetting, 0);
    }

    catalog_ = std::make_unique<VersionCatalog>(dataFolder_, &settings_);
    groupSets_ = std::make_unique<GroupSets>(*catalog_);
    if (!versions_) versions_ = catalog_.get();
    document_ = std::make_unique<REDURAri>(env, versions_,
                                           ahead_ ? ahead_->takePatientFile(patientFile) : readAhead->take());
    if (document_->fatal()) return kFailed;
    document_->setDialogs(dialogs_);

    CMainFrame::Context context;
    context.document = document_.get();
    context.ui = &ui_;
    context.settings = &settings_;
    context.locale = &locale_;
    context.catalog = catalog_.get();
    context.groupSets = groupSets_.get();
    context.dataFolder = dataFolder_;
    context.documentsFolder = documentsFolder_;
    context.splashEnabled = splashEnabled_;
    frame_ = std::make_unique<CMainFrame>(std::move(context));
    sound_ = std::make_unique<QtSound>(dataFolder_);
    lockdown_ = std::make_unique<WorkstationLockdown>(settings_);
    screens_ = std::make_unique<QtScreens>(dataFolder_, &ui_, &clock_,
                                           [this] { return static_cast<QWidget*>(frame_.get()); });
    administrator_ = std::make_unique<SectionAdministrator>(
        SectionContext{env, catalog_.get(), screens_.get(), lockdown_.get(), sound_.get()}, dialogs_);
    document_->setAdministrator(administrator_.get());
    showMainWindow(*frame_);
    frame_->update();
    help_.initialise();
    // The test screens' background takes a few hundred milliseconds to make:
    // made on a thread once the main window is up, never on the first Begin.
    // Once made, it is copied into a pixmap here while the examiner is idle.
    QTimer::singleShot(kBackgroundDelayMs, frame_.get(), [this] {
        QScreen* screen = frame_->screen();
        if (!screen) return;
        const QSize size = screen->geometry().size();
        prepareBackgroundAhead(size);
        auto* poll = new QTimer(frame_.get());
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, size] {
            if (!backgroundAheadReady()) return;
            stretchedBackground(size);
            poll->deleteLater();
        });
        poll->start();
    });
    return std::nullopt;
}

int TorvApplication::run() {
    if (auto status = startUp()) return *status;
    const int status = QApplication::exec();
    help_.close();
    return status;
}

}  // namespace torv::ui
