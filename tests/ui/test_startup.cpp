// Start-up of the program in-process: the password file, the password
// dialog, the lock marker, the splash, the main window and the exit status.
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QtTest>

#include "ShellTestSupport.h"
#include "platform/SettingsNames.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "platform/ui/QtPorts.h"
#include "app/ui/SplashScreen.h"
#include "app/ui/StartAhead.h"
#include "app/ui/TorvApplication.h"
#include "records/REDURAri.h"

using namespace shelltest;
using torv::ui::TorvApplication;
using torv::ui::PasswordDialog;

// Built before the application object, since HOME and the XDG_CONFIG_HOME folder that the tests
// check against have to be in place before Qt looks up its paths.
static PrivateEnvironment environment(false);

// Each test that starts the program enters a new data folder and builds its own TorvApplication on
// the stack. Answers are queued on a ModalDriver before run() or startUp(), because both block
// while a dialog is open.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Main windows and dialogs come and go within one process here, so closing the last of them
    // must not quit the shared application object.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void missingPasswordFileEndsWithMessage() {
        // The second argument decides whether the folder gets a password file; here it does not.
        enterNewDataFolder(environment.root, false);
        ModalDriver driver;
        driver.onMessage("OK");
        TorvApplication app({"TORV"});
        const int status = app.run();
        QVERIFY(status != 0);
        QCOMPARE(driver.messages.size(), 1u);
        QCOMPARE(driver.messages[0].caption, QString("Error!"));
        QCOMPARE(driver.messages[0].text, QString("A required file, password.dat, was not found."));
        QCOMPARE(driver.messages[0].icon, QMessageBox::Critical);
        // The program gives up before any main window is made.
        QVERIFY(app.mainFrame() == nullptr);
    }

    // Cancelling is the user's own choice, so it must end with a non-zero status but without a
    // message, and before either document or main window exists.
    void cancelledPasswordEndsSilently() {
        enterNewDataFolder(environment.root, true);
        ModalDriver driver;
        driver.onDialog<PasswordDialog>([](PasswordDialog* d) { QVERIFY(clickButton(d, "Cancel")); });
        TorvApplication app({"TORV"});
        QVERIFY(app.run() != 0);
        QVERIFY(driver.done());
        QVERIFY(driver.messages.empty());
        QVERIFY(driver.unexpected.empty());
        QVERIFY(app.mainFrame() == nullptr);
        QVERIFY(app.document() == nullptr);
    }

    // A wrong password keeps the dialog open; the right one leads to the main
    // window; File > Exit ends with status 0.
    void wrongThenRightPasswordRunsUntilExit() {
        // The third argument sets the password. The tests that leave it out answer with
        // \"secret\".
        const std::string folder = enterNewDataFolder(environment.root, true, "right one");
        TorvApplication app({"TORV"});
        ModalDriver driver;
        QString promptSeen;
        driver.onDialog<PasswordDialog>([&](PasswordDialog* d) {
            // The label has no name to look it up by, so its text is searched for. promptSeen
            // stays empty when it is missing, and the comparison at the end then fails.
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->text() == "Please enter your password:") promptSeen = l->text();
            d->findChild<QLineEdit*>("1008")->setText("wrong");
            QVERIFY(clickButton(d, "OK"));
        });
        // The error message comes between the two password dialogs, and the queue has to follow
        // that order.
        driver.onMessage("OK");
        driver.onDialog<PasswordDialog>([](PasswordDialog* d) {
            auto* edit = d->findChild<QLineEdit*>("1008");
            // After a wrong password the field must have been emptied.
            QVERIFY(edit->text().isEmpty());
            edit->setText("right one");
            QVERIFY(clickButton(d, "OK"));
        });
        bool checkedWindow = false;
        // run() does not return until the program ends, so the window can only be checked from
        // inside its event loop. The first function says when it is ready, the second then runs
        // the checks.
        driver.whenIdle([&] { return app.mainFrame() && app.mainFrame()->isVisible(); },
                        [&] {
                            torv::ui::CMainFrame* frame = app.mainFrame();
                            QCOMPARE(frame->windowTitle(), QString("Corvel's TORV"));
                            QVERIFY(frame->windowState() & Qt::WindowMaximized);
                            QVERIFY(app.help().initialised());
                            QCOMPARE(app.dataFolder(), folder);
                            QCOMPARE(app.help().path(), folder + "TORV.chm");
                            // Set after the checks, because a failing QCOMPARE leaves the lambda
                            // at once. The flag is true only if all of them held.
                            checkedWindow = true;
                            // Ends the event loop that run() is waiting in.
                            frame->action(torv::Command::Exit)->trigger();
                        });
        const int status = app.run();
        QCOMPARE(status, 0);
        QVERIFY(checkedWindow);
        QVERIFY(driver.done());
        QCOMPARE(promptSeen, QString("Please enter your password:"));
        QCOMPARE(driver.messages.size(), 1u);
        QCOMPARE(driver.messages[0].caption, QString("Error"));
        // By now the exit has shut the help down, and the main window is hidden though its object
        // still exists.
        QVERIFY(!app.help().initialised());
        QVERIFY(!app.mainFrame()->isVisible());
    }

    void dataFolderIsTheCurrentDirectory() {
        const std::string folder = enterNewDataFolder(environment.root, true);
        TorvApplication app({"TORV", "-Embedding"});
        ModalDriver driver;
        answerPassword<PasswordDialog>(driver, "secret");
        // startUp() returns an empty optional when the program may go on. It is called without
        // run(), so no event loop has to be ended afterwards.
        QVERIFY(!app.startUp().has_value());
        QCOMPARE(app.dataFolder(), folder);
        QCOMPARE(app.document()->patientFilePath(), folder + "TORV-pat.dat");
        QVERIFY(!app.documentsFolder().empty());
        QVERIFY(std::filesystem::is_directory(app.documentsFolder()));
        QVERIFY(QString::fromStdString(app.documentsFolder()).startsWith(qEnvironmentVariable("HOME")));
    }

    // main() starts the patient file before Qt; start-up takes that read
    // for the data folder's file and for nothing else.
    void patientsReadBeforeQtAreTaken() {
        const std::string folder = enterNewDataFolder(environment.root, true);
        torv::PatientRecord a, b;
        // Ids are given by hand to match the positions 0 and 1 in the file.
        a.patientId = 0;
        a.lastName = "Early";
        b.patientId = 1;
        b.lastName = "Reader";
        writePatientFile(folder, {a, b});
        {
            // Declared before the application so that it outlives it: the application holds only a
            // pointer to it. No path is passed, so the read goes by the current directory, which
            // is the new folder.
            torv::ui::StartAhead ahead;
            TorvApplication app({"TORV", "-Embedding"}, &ahead);
            ModalDriver driver;
            answerPassword<PasswordDialog>(driver, "secret");
            QVERIFY(!app.startUp().has_value());
            QCOMPARE(app.document()->patients().size(), 2u);
            QCOMPARE(app.document()->patients()[1].lastName, std::string("Reader"));
            // Start-up has already taken the records, so asking again for the same file yields
            // nothing valid.
            QVERIFY(!ahead.takePatientFile(folder + "TORV-pat.dat").valid);  // taken once
        }
        torv::ui::StartAhead ahead;
        QVERIFY(!ahead.takePatientFile(folder + "other-pat.dat").valid);
        // A fresh object, to keep this successful read apart from the refused request above.
        torv::ui::StartAhead again;
        const torv::PatientFilePreload read = again.takePatientFile(torv::ui::StartAhead::patientFileOf(folder));
        QVERIFY(read.valid);
        QCOMPARE(read.records.size(), 2u);
    }

    // The rows cover both switch signs and a lower-case spelling. The last one shows that the
    // program's own name, argument 0, is not read as a switch.
    void splashFollowsTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("plain") << QStringList{"TORV"} << true;
        QTest::newRow("other argument") << QStringList{"TORV", "-Foo", "file.dat"} << true;
        QTest::newRow("-Embedding") << QStringList{"TORV", "-Embedding"} << false;
        QTest::newRow("/Embedding") << QStringList{"TORV", "/Embedding"} << false;
        QTest::newRow("-Automation") << QStringList{"TORV", "-Automation"} << false;
        QTest::newRow("/automation") << QStringList{"TORV", "/automation"} << false;
        QTest::newRow("program name only looks alike") << QStringList{"Embedding"} << true;
    }
    void splashFollowsTheCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, enabled);
        // A static function, so no application has to be started to ask it.
        QCOMPARE(TorvApplication::splashEnabledFor(arguments), enabled);
    }

    void splashGoesAtAKeyPress() {
        enterNewDataFolder(environment.root, true);
        // Without -Embedding, as that argument turns the splash off.
        TorvApplication app({"TORV"});
        ModalDriver driver;
        answerPassword<PasswordDialog>(driver, "secret");
        QVERIFY(!app.startUp().has_value());
        auto* splash = app.mainFrame()->findChild<torv::ui::SplashScreen*>("SplashScreen");
        QVERIFY(splash);
        QTRY_VERIFY(splash->isVisible());
        // Over the main window's other parts, on its centre.
        QCOMPARE(app.mainFrame()->children().last(), splash);
        // The splash is a child of the main window, so its geometry is in the window's coordinates
        // and compares with rect(), not with the window's place on the screen.
        QCOMPARE(splash->geometry().center(), app.mainFrame()->rect().center());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(screen.contains(splash->mapToGlobal(splash->rect().topLeft())));
        QVERIFY(screen.contains(splash->mapToGlobal(splash->rect().bottomRight())));
        // The splash deletes itself. A QPointer turns null when that happens, where the plain
        // pointer would dangle.
        QPointer<torv::ui::SplashScreen> watch(splash);
        // The key goes to the main window, not to the splash, which has to notice it all the same.
        QTest::keyClick(app.mainFrame(), Qt::Key_A);
        // One second is less than the 2.5 seconds the splash is seen to survive in the next test,
        // so it is the key and not the timer that removes it.
        QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 1000);
    }

    void splashGoesAfterThreeSeconds() {
        enterNewDataFolder(environment.root, true);
        TorvApplication app({"TORV"});
        ModalDriver driver;
        answerPassword<PasswordDialog>(driver, "secret");
        QElapsedTimer clock;
        // Started before startUp(), so the measured time can only be longer than the splash's own.
        // That keeps the last check from failing by a few milliseconds.
        clock.start();
        QVERIFY(!app.startUp().has_value());
        QPointer<torv::ui::SplashScreen> splash =
            app.mainFrame()->findChild<torv::ui::SplashScreen*>("SplashScreen");
        QVERIFY(splash);
        // Still there after 2.5 seconds, then gone within 2 more: this brackets the time from both
        // sides.
        QTest::qWait(2500);
        QVERIFY(!splash.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 2000);
        QVERIFY(clock.elapsed() >= torv::ui::SplashScreen::kShowMs);
    }

    // A lock still marked in force is undone after the password, then cleared.
    void lockLeftInForceIsRestoredOnce() {
        enterNewDataFolder(environment.root, true);
        torv::ui::QtSettings settings;
        // The marker has to be in the settings before the program starts, as if an earlier run had
        // ended with the lock on.
        QVERIFY(settings.writeInt(torv::kLockInForceSetting, 1));
        int restored = 0;
        std::string restoredFolder;
        // The hook is static and shared by all applications in the process. This one captures
        // locals by reference, so it must be taken out before the function returns.
        TorvApplication::lockdownRestoreHook() = [&](const torv::Env& env) {
            ++restored;
            restoredFolder = env.dataFolder;
        };
        {
            TorvApplication app({"TORV", "-Embedding"});
            ModalDriver driver;
            answerPassword<PasswordDialog>(driver, "secret");
            QVERIFY(!app.startUp().has_value());
            QCOMPARE(restored, 1);
            QCOMPARE(restoredFolder, app.dataFolder());
            // The fallback is -1, so reading 0 shows that the marker was really written back and
            // not just removed.
            QCOMPARE(settings.readInt(torv::kLockInForceSetting, -1), 0);
        }
        {
            TorvApplication app({"TORV", "-Embedding"});
            ModalDriver driver;
            answerPassword<PasswordDialog>(driver, "secret");
            QVERIFY(!app.startUp().has_value());
            // Still 1: the second start finds the marker cleared and leaves the hook alone.
            QCOMPARE(restored, 1);
        }
        TorvApplication::lockdownRestoreHook() = nullptr;
    }

    void settingsDefaultsAndStores() {
        torv::ui::QtSettings settings;
        QCOMPARE(settings.readInt("NeverWritten", 7), 7);
        QVERIFY(settings.writeInt(torv::kChartLinesSetting, 0));
        // The fallback differs from the stored value, so 0 can only come from the store.
        QCOMPARE(settings.readInt(torv::kChartLinesSetting, 1), 0);
        // A second, independent QSettings reads the same file, which pins the key's name and place
        // as well as its value.
        QSettings user(QSettings::NativeFormat, QSettings::UserScope, "Corvel and Ostrin", "TORV");
        QVERIFY(user.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QCOMPARE(user.value("Settings/ChartLines").toInt(), 0);

        // The machine store is not created by a write.
        const QString machineFile =
            QString::fromStdString(environment.systemConfig) + "/Corvel and Ostrin/TORV.conf";
        QVERIFY(!QFile::exists(machineFile));
        QVERIFY(!settings.hasMachineValue(torv::kBackupDirSetting));
        QCOMPARE(settings.readMachine(torv::kBackupDirSetting, "fallback"), std::string("fallback"));
        // A write to the machine store has to report failure while its file is missing, and must
        // not create it.
        QVERIFY(!settings.writeMachine(torv::kBackupDirSetting, "/somewhere"));
        QVERIFY(!QFile::exists(machineFile));

        // Once the installation made it, writes land there, as path text both ways.
        QVERIFY(QDir().mkpath(QFileInfo(machineFile).path()));
        // An empty file is enough to count as installed.
        QFile made(machineFile);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        // The literal is split before the \"e\" because a hex escape takes every hex digit that
        // follows: \x9fe would be one escape too large for a char.
        const std::string path = "/backup/Z\xc3\xbcrich/Stra\xc3\x9f" "e";  // UTF-8, as the file system names it
        QVERIFY(settings.writeMachine(torv::kBackupDirSetting, path));
        QVERIFY(settings.hasMachineValue(torv::kBackupDirSetting));
        QCOMPARE(settings.readMachine(torv::kBackupDirSetting, ""), path);
        QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, "Corvel and Ostrin", "TORV");
        // The stored form is readable text, not raw UTF-8 bytes, so other readers of the settings
        // see the same path.
        QCOMPARE(machine.value("Settings/BackupDir").toString(), QString::fromUtf8("/backup/Zürich/Straße"));
        // Takes the machine store away again, since its absence is the state this test began with.
        QFile::remove(machineFile);
    }

    void clockAndLocale() {
        // The clock's now lies between two readings of the toolkit's, also
        // across midnight or a month's end.
        const auto ole = [](const QDateTime& t) {
            return torv::OleDateTime::fromParts(t.date().year(), t.date().month(), t.date().day()).value() +
                   t.time().msecsSinceStartOfDay() / 86400000.0;
        };
        torv::ui::QtClock clock;
        const QDateTime before = QDateTime::currentDateTime();
        const double now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        // The margin of 1e-6 day is about 0.09 seconds, room for rounding in the two conversions.
        QVERIFY(now >= ole(before) - 1e-6);
        QVERIFY(now <= ole(after) + 1e-6);
        const double t0 = clock.monotonicMs();
        QTest::qWait(20);
        // One millisecond less than the wait, to allow for timer rounding.
        QVERIFY(clock.monotonicMs() - t0 >= 19.0);

        // The locale reads fixed OLE dates as the right day and time, before
        // 1900 too, where the day's fraction counts away from day 0.
        struct Case {
            double ole;
            QDate date;
            QTime time;
        };
        // -1.25 is day -1, 29 December 1899, plus a quarter day: 6:00. Plain arithmetic from day 0
        // would give 18:00 on 28 December.
        const Case cases[] = {
            {torv::OleDateTime::fromParts(1954, 8, 18, 14, 5).value(), QDate(1954, 8, 18), QTime(14, 5)},
            {0.0, QDate(1899, 12, 30), QTime(0, 0)},
            {-1.25, QDate(1899, 12, 29), QTime(6, 0)},
            {2.75, QDate(1900, 1, 1), QTime(18, 0)},
            {torv::OleDateTime::fromParts(2024, 2, 29).value(), QDate(2024, 2, 29), QTime(0, 0)},
        };
        torv::ui::QtLocale locale;
        // Made by our own code from the locale's completed patterns, which
        // Qt reads the same way.
        const QLocale system;
        for (const Case& c : cases) {
            QCOMPARE(QString::fromStdString(locale.formatDate(c.ole)),
                     system.toString(c.date, QString::fromStdString(locale.datePattern())));
            QCOMPARE(QString::fromStdString(locale.formatDateTime(c.ole)),
                     system.toString(QDateTime(c.date, c.time), QString::fromStdString(locale.dateTimePattern())));
        }
        QCOMPARE(QString::fromStdString(locale.monthAbbrev(8)), system.monthName(8, QLocale::ShortFormat));
        // Months count from 1, so 0 and 13 lie just outside the range and give an empty string.
        QVERIFY(locale.monthAbbrev(0).empty());
        QVERIFY(locale.monthAbbrev(13).empty());
    }

    // The user's date order with a four-digit year and seconds, read back to
    // the same second; en_US's own short form has a two-digit year.
    void dateTimeTextsKeepCenturyAndSeconds_data() {
        // One moment in three orders: month first with a 12-hour clock, then day first with dots
        // and with slashes.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("date");
        QTest::newRow("en_US") << "en_US" << "3/5/2024 2:55:09 PM" << "3/5/2024";
        QTest::newRow("de_DE") << "de_DE" << "05.03.2024 14:55:09" << "05.03.2024";
        QTest::newRow("en_GB") << "en_GB" << "05/03/2024 14:55:09" << "05/03/2024";
    }
    void dateTimeTextsKeepCenturyAndSeconds() {
        QFETCH(QString, locale);
        QFETCH(QString, dateTime);
        QFETCH(QString, date);
        const QLocale before;
        // The port is built after this call so that it picks up the row's locale.
        QLocale::setDefault(QLocale(locale));
        torv::ui::QtLocale port;
        const double at = torv::OleDateTime::fromParts(2024, 3, 5, 14, 55, 9).value();
        const std::string text = port.formatDateTime(at);
        const std::string dayText = port.formatDate(at);
        const auto back = port.parseDateTime(text);
        const auto dayBack = port.parseDate(dayText);
        // Put back before the first check, because a failing QCOMPARE returns at once and would
        // leave the wrong default locale for the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(QString::fromStdString(text), dateTime);
        QCOMPARE(QString::fromStdString(dayText), date);
        QVERIFY(back.has_value());
        // Half a second, as a fraction of a day. Text that lost its 9 seconds would miss by far
        // more.
        QVERIFY(std::abs(*back - at) < 0.5 / 86400);
        QVERIFY(dayBack.has_value());
        // A date without a time is a whole number, so it can be compared exactly.
        QCOMPARE(*dayBack, torv::OleDateTime::fromParts(2024, 3, 5).value());
        if (locale == "en_US") QVERIFY(!QLocale(locale).dateTimeFormat(QLocale::ShortFormat).contains("yyyy"));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
