// The main window in-process: patient commands through their dialogs, the
// enabling rules, the patient list and its sort orders, the test tree,
// Preferences against a machine store that refuses writes, and number texts
// under a decimal-comma locale.
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QMenuBar>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <clocale>
#include <cstdio>

#include "ShellTestSupport.h"
#include "platform/SettingsNames.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/CLUMOView.h"
#include "app/ui/ChangePasswordDialog.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/PreferencesDialog.h"
#include "app/ui/TorvApplication.h"
#include "platform/Numbers.h"
#include "records/REDURAri.h"
#include "records/ui/CPatientListView.h"
#include "records/ui/PatientDetailsDialog.h"
#include "reports/ui/QwlScoresDialog.h"

using namespace shelltest;
using torv::Command;
using torv::ui::TorvApplication;
using torv::ui::PasswordDialog;
using torv::ui::PatientDetailsDialog;
using torv::ui::PreferencesDialog;
using torv::ui::QwlScoresDialog;

namespace {

// Before the QApplication sets the locale from the environment.
bool chooseDecimalCommaLocale() {
    // setlocale returns null when the locale is not installed, so this call is the probe. The next
    // line undoes its effect, and the process itself stays in "C" for now.
    const bool available = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, "C");
    // LC_ALL outranks LANG and the other LC_ variables, so the value takes effect whatever the
    // caller's environment holds.
    if (available) setenv("LC_ALL", "de_DE.UTF-8", 1);
    return available;
}

// Objects at namespace scope in one file are initialised from top to bottom: first the private
// environment, then the locale. Both are in place before main() creates the QApplication, which
// reads them.
PrivateEnvironment environment(true);
const bool decimalComma = chooseDecimalCommaLocale();

// Reads the rows in the order shown, through the model. The placeholder row for an empty list
// counts as a row and is returned like a name.
std::vector<QString> listedNames(torv::ui::CPatientListView* list) {
    std::vector<QString> names;
    auto& model = list->listModel();
    for (int r = 0; r < model.rowCount(); ++r) names.push_back(model.index(r, 0).data().toString());
    return names;
}

// A file that cannot be read gives an empty vector, so a comparison of sizes fails instead of the
// helper.
std::vector<unsigned char> fileBytes(const std::string& path) {
    auto data = torv::readWholeFile(path);
    return data ? *data : std::vector<unsigned char>{};
}

// Fills what the dialog needs before OK and leaves the button to the caller, so the same helper
// serves the accepted and the cancelled case.
void fillPatientDetails(torv::ui::PatientDetailsDialog* d, const QString& first, const QString& last) {
    d->findChild<QLineEdit*>("1009")->setText(first);
    d->findChild<QLineEdit*>("1010")->setText(last);
    auto* category = d->findChild<QComboBox*>("1109");
    // The category comes first, since the subcategory box may only be usable once one is chosen. A
    // disabled box is left alone.
    category->setCurrentIndex(0);
    auto* subcategory = d->findChild<QComboBox*>("1110");
    if (subcategory->isEnabled()) subcategory->setCurrentIndex(0);
}

}  // namespace

// Every test builds a complete application through start() on a data folder of its own, and
// cleanup() takes it down again. The settings store is not renewed with it, so a sort order or a
// preference written by one test is still there for the next.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::string folder_;
    // Owns the application and, through it, the main window and the document.
    std::unique_ptr<TorvApplication> app_;
    // Borrowed from app_: null before start() and after cleanup(), and not to be used once app_ is
    // reset.
    torv::ui::CMainFrame* frame_ = nullptr;

    // `loadMessages`: message boxes the document shows while loading.
    void start(const std::vector<torv::PatientRecord>& patients = {}, int loadMessages = 0) {
        // The folder and the patient file must exist before startUp(), which loads them. With no
        // patients given, no file is written and the program starts on an empty folder.
        folder_ = enterNewDataFolder(environment.root, true);
        if (!patients.empty()) writePatientFile(folder_, patients);
        app_ = std::make_unique<TorvApplication>(QStringList{"TORV", "-Embedding"});
        ModalDriver driver;
        // startUp() blocks in its modal dialogs, so the answers are queued beforehand in the order
        // the dialogs appear: the password, then any message boxes from loading.
        answerPassword<torv::ui::PasswordDialog>(driver, "secret");
        for (int i = 0; i < loadMessages; ++i) driver.onMessage("OK");
        QVERIFY(!app_->startUp().has_value());
        // done() shows that every queued dialog came, and the empty unexpected list that no other
        // did. Tests use the pair to catch both a missing and a surplus dialog.
        QVERIFY(driver.done());
        QVERIFY(driver.unexpected.empty());
        frame_ = app_->mainFrame();
        QVERIFY(frame_);
    }
    // Looked up at each call instead of being stored, so there is no further pointer to clear. It
    // needs a start() that succeeded, as does document().
    torv::ui::CPatientListView* list() const { return frame_->patientList(); }
    torv::REDURAri& document() const { return *app_->document(); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // QtTest runs this after each test function and after each data row. It also works when a test
    // has already reset app_ itself, and sortOrderIsReadAtStartUp relies on finding app_ null.
    void cleanup() {
        frame_ = nullptr;
        app_.reset();
    }

    // One row per command. QtTest runs the function of the same name without _data once for each
    // row, each time with a freshly started application.
    void commandsCarryTheirTextsPromptsAndAccelerators_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("statusTip");
        QTest::addColumn<QString>("toolTip");
        // The command travels as an int, so the enumeration needs no registration with Qt's type
        // system; the test casts it back.
        auto row = [](Command c, const char* name, const char* text, const char* key, const char* status,
                      const char* tip) {
            QTest::newRow(name) << int(c) << QString(text) << QString(key) << QString(status) << QString(tip);
        };
        row(Command::NewPatient, "new", "&New Patient...", "Ctrl+N", "Create a new patient file", "New Patient");
        row(Command::ModifyPatient, "modify", "Change Patient &Information...", "Ctrl+I", "Edit patient details",
            "Modify Patient");
        // An empty shortcut is a requirement too: it compares equal only to an action that has no
        // key sequence.
        row(Command::DeletePatient, "delete", "&Delete Patient...", "",
            "Delete the currently active patient from the database", "Delete Patient");
        row(Command::SortByLastName, "by name", "By Last &Name", "", "Sort the patient list by last name",
            "Sort Alphabetically");
        row(Command::SortByFirstTest, "by first", "By &First Test Date", "",
            "Sort patients by the date of their first test", "Sort Chronologically by First Test");
        row(Command::SortByLatestTest, "by latest", "By &Latest Test Date", "",
            "Sort patients by the time of their last visit", "Sort Chronologically by Latest Test");
        row(Command::Begin, "begin", "&Begin TORV", "Ctrl+T", "Begin computer-assisted administration of TORV",
            "Begin TORV");
        row(Command::Resume, "resume", "&Resume TORV", "Ctrl+R", "Continue previous administration of the TORV",
            "Continue TORV");
        row(Command::PhysicianReport, "physician", "&Physician Report...", "Ctrl+S",
            "Summary of effort and memory results of a single test", "Physician Report");
        row(Command::PerQuestionReport, "per-question", "Per-&Question Report...", "Ctrl+Q",
            "Create a per-question report for the current patient", "Per-Question Report");
        row(Command::ComparativeReport, "comparative", "Com&parative Report...", "Ctrl+P",
            "Create a comparative report for the current patient", "Comparative Report");
        row(Command::QwlScores, "qwl", "&QWL Scores...", "",
            "Enter scores that this patient received on the QWL for comparative purposes", "QWL Scores");
        row(Command::ImportBackup, "import", "Import from &Backup...", "", "Import data from a backup file",
            "Import Data");
        row(Command::OralResults, "oral", "Enter &Oral Test Results...", "Ctrl+O",
            "Enter test results from an oral administration of the TORV", "Oral Test");
        row(Command::ExportAll, "export", "&Export All Data...", "Ctrl+E", "Export all data from all patients",
            "Export All");
        row(Command::ChangePassword, "password", "Change &Password...", "Ctrl+W",
            "Change the administrator password", "Change Password");
        row(Command::Preferences, "preferences", "P&references...", "", "Change options", "Preferences");
        row(Command::PrintSetup, "print setup", "P&rint Setup...", "", "", "");
        row(Command::Exit, "exit", "E&xit", "", "", "");
        row(Command::About, "about", "&About TORV...", "", "", "");
    }
    void commandsCarryTheirTextsPromptsAndAccelerators() {
        QFETCH(int, command);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(QString, statusTip);
        QFETCH(QString, toolTip);
        start();
        QAction* a = frame_->action(Command(command));
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        // Compared as key sequences, so the spelling of the modifier does not matter.
        QCOMPARE(a->shortcut(), QKeySequence(shortcut));
        QCOMPARE(a->statusTip(), statusTip);
        // An empty tool tip in the table means it is not compared, because QAction::toolTip()
        // falls back to the action's text when none is set. The status tip has no such fallback
        // and is compared even when empty.
        if (!toolTip.isEmpty()) QCOMPARE(a->toolTip(), toolTip);
    }

    void menusComeInTheirOrder() {
        start();
        QStringList titles;
        // Only visible menus are collected, so an entry that is present but hidden does not upset
        // the order.
        for (QAction* m : frame_->menuBar()->actions())
            if (m->isVisible()) titles << m->text();
        QCOMPARE(titles, (QStringList{"&File", "&View", "&Testing", "&Reporting", "&Options", "&Help"}));
        QStringList file;
        // Separators are written as "-", so the comparison covers the grouping as well as the
        // order.
        for (QAction* a : frame_->menuBar()->actions().first()->menu()->actions())
            file << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(file, (QStringList{"&New Patient...", "Change Patient &Information...", "&Delete Patient...", "-",
                                    "Import from &Backup...", "-", "P&rint Setup...", "-", "E&xit"}));
        QStringList tools;
        // Tool bar buttons are told apart by their tool tips, since these are what the user sees
        // of them besides the icon.
        for (QAction* a : frame_->toolBar()->actions())
            tools << (a->isSeparator() ? QString("-") : a->toolTip());
        QCOMPARE(tools, (QStringList{"New Patient", "Modify Patient", "-", "Begin TORV", "Continue TORV", "-",
                                     "Physician Report", "Per-Question Report", "Comparative Report",
                                     "Chart Builder"}));
        QVERIFY(!frame_->action(Command::BuildChart)->icon().isNull());
        QVERIFY(!frame_->action(Command::PhysicianReport)->icon().isNull());
        QVERIFY(!frame_->action(Command::PerQuestionReport)->icon().isNull());
        QVERIFY(!frame_->action(Command::ComparativeReport)->icon().isNull());
        QStringList testing;
        // at(2) and at(3) count every action on the menu bar, hidden ones included, unlike the
        // list of titles above.
        for (QAction* a : frame_->menuBar()->actions().at(2)->menu()->actions())
            testing << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(testing, (QStringList{"&Begin TORV", "&Resume TORV", "-", "Enter &Oral Test Results...",
                                       "&QWL Scores..."}));
        QStringList reporting;
        for (QAction* a : frame_->menuBar()->actions().at(3)->menu()->actions())
            reporting << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(reporting, (QStringList{"&Physician Report...", "Per-&Question Report...", "Com&parative Report...",
                                         "Build &Chart...", "-", "&Export All Data..."}));
        QVERIFY(!frame_->action(Command::Begin)->icon().isNull());
        QVERIFY(!frame_->action(Command::Resume)->icon().isNull());
        QCOMPARE(frame_->toolBar()->iconSize(), QSize(18, 18));
        QVERIFY(!frame_->action(Command::NewPatient)->icon().isNull());
        QVERIFY(!frame_->action(Command::ModifyPatient)->icon().isNull());
        // The popup's texts begin with "Sort by", those of the main menu only with "By". The popup
        // therefore needs a check of its own, although it leads to the same commands.
        QStringList popup;
        for (QAction* a : frame_->sortContextMenu()->actions()) popup << a->text();
        QCOMPARE(popup, (QStringList{"Sort by Last &Name", "Sort by &First Test Date", "Sort by &Latest Test Date"}));
    }

    // New, modify and delete through the dialogs, seen in the list and in the file.
    void addModifyAndDeleteAPatient() {
        start();
        // An empty list still has one row, the placeholder. It maps to patient index -1, so
        // nothing can take it for a patient.
        QCOMPARE(listedNames(list()), std::vector<QString>{"No Patients!"});
        QCOMPARE(list()->listModel().patientIndexAt(0), -1);
        QVERIFY(!frame_->action(Command::ModifyPatient)->isEnabled());

        // One driver serves the whole test and its messages add up, which is why the last check
        // expects exactly one: the question before the deletion.
        ModalDriver driver;
        // The handler is queued before the trigger, because trigger() returns only after the modal
        // dialog has closed.
        driver.onDialog<PatientDetailsDialog>([](PatientDetailsDialog* d) {
            fillPatientDetails(d, "Anne", "Smith");
            QVERIFY(clickButton(d, "OK"));
        });
        frame_->action(Command::NewPatient)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(listedNames(list()), std::vector<QString>{"Smith, Anne"});
        QCOMPARE(list()->listModel().patientIndexAt(0), 0);
        QCOMPARE(document().currentPatient(), 0);
        QCOMPARE(list()->currentIndex().row(), 0);
        QCOMPARE(frame_->lumoView()->findChild<QLabel*>("1002")->text(), QString("Smith, Anne"));
        auto bytes = fileBytes(folder_ + "TORV-pat.dat");
        // The file is a 12-byte header followed by records of fixed size, and the header starts
        // with the record count as a 32-bit integer. One patient therefore makes 12 + kSize bytes,
        // with the first record at offset 12.
        QCOMPARE(bytes.size(), 12 + torv::PatientRecord::kSize);
        QCOMPARE(torv::getI32(bytes.data()), 1);
        QCOMPARE(torv::PatientRecord::decode(bytes.data() + 12).FullName(), std::string("Smith, Anne"));
        for (Command c : {Command::ModifyPatient, Command::DeletePatient, Command::QwlScores})
            QVERIFY(frame_->action(c)->isEnabled());

        driver.onDialog<PatientDetailsDialog>([](PatientDetailsDialog* d) {
            QCOMPARE(d->findChild<QLineEdit*>("1009")->text(), QString("Anne"));
            d->findChild<QLineEdit*>("1009")->setText("Anna");
            QVERIFY(clickButton(d, "OK"));
        });
        QApplication::setActiveWindow(frame_);
        QVERIFY(QTest::qWaitForWindowActive(frame_));
        QTest::keyClick(frame_, Qt::Key_I, Qt::ControlModifier);
        // The key may be handled after keyClick() returns, so the check is repeated until the
        // dialog has been answered.
        QTRY_VERIFY(driver.done());
        QCOMPARE(listedNames(list()), std::vector<QString>{"Smith, Anna"});
        // The changed record is written back in its old place: it is still the first one, at
        // offset 12.
        bytes = fileBytes(folder_ + "TORV-pat.dat");
        QCOMPARE(torv::PatientRecord::decode(bytes.data() + 12).firstName, std::string("Anna"));

        driver.onMessage("Yes");
        frame_->action(Command::DeletePatient)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(driver.messages.size(), 1u);
        QCOMPARE(driver.messages[0].text,
                 QString("Are you sure you want to delete the patient \"Smith, Anna\" from the database?"));
        QCOMPARE(driver.messages[0].icon, QMessageBox::Question);
        QCOMPARE(listedNames(list()), std::vector<QString>{"No Patients!"});
        QCOMPARE(document().currentPatient(), -1);
        QCOMPARE(frame_->lumoView()->findChild<QLabel*>("1002")->text(), QString("No Current Patient!"));
        bytes = fileBytes(folder_ + "TORV-pat.dat");
        // Deleting only marks the record. It stays at its offset in the file with the flag set,
        // and the list leaves it out.
        QCOMPARE(torv::PatientRecord::decode(bytes.data() + 12).deleted, 1);

        // All patient commands but New Patient are off, by every route.
        for (Command c : {Command::ModifyPatient, Command::DeletePatient, Command::QwlScores})
            QVERIFY(!frame_->action(c)->isEnabled());
        QVERIFY(frame_->action(Command::NewPatient)->isEnabled());
        // The button is found through its default action, as the tool bar creates the buttons
        // itself.
        for (QToolButton* b : frame_->toolBar()->findChildren<QToolButton*>())
            if (b->defaultAction() == frame_->action(Command::ModifyPatient)) QVERIFY(!b->isEnabled());
        // A disabled QAction ignores trigger(), but execute() does not go through the action, so
        // these calls test the frame's own refusal. A dialog opened by mistake would turn up in
        // the driver's lists.
        frame_->execute(Command::ModifyPatient);
        frame_->execute(Command::DeletePatient);
        frame_->execute(Command::QwlScores);
        QVERIFY(driver.messages.size() == 1 && driver.unexpected.empty());
    }

    void cancelledNewPatientAddsNothing() {
        start();
        ModalDriver driver;
        driver.onDialog<PatientDetailsDialog>([](PatientDetailsDialog* d) {
            fillPatientDetails(d, "Ben", "Cancel");
            QVERIFY(clickButton(d, "Cancel"));
        });
        frame_->execute(Command::NewPatient);
        QVERIFY(driver.done());
        QCOMPARE(listedNames(list()), std::vector<QString>{"No Patients!"});
        // The placeholder row would also appear for deleted records. The empty vector proves that
        // no record was created at all.
        QVERIFY(document().patients().empty());
    }

    void onlyDeletedPatientsListAsNoPatients() {
        // The record exists in the document but carries the deleted mark, so the list must behave
        // as if there were none.
        auto gone = patient(0, "Gone", "Away", 40000);
        gone.deleted = 1;
        start({gone});
        QCOMPARE(listedNames(list()), std::vector<QString>{"No Patients!"});
        // Making the placeholder row current must not select the deleted patient, although that
        // patient has index 0 in the document.
        list()->setCurrentIndex(list()->listModel().index(0, 0));
        QCOMPARE(document().currentPatient(), -1);
        QVERIFY(!frame_->action(Command::ModifyPatient)->isEnabled());
    }

    // Order 1 by name (case-insensitive), 2 by number, 3 by last activity
    // with a damaged date first; the choice is stored and checked.
    void sortOrders() {
        auto damaged = patient(1, "Dora", "damaged", 0);
        // NaN compares false with everything, so a plain "less than" would give no consistent
        // order. The sort needs a rule of its own for it, which here puts the patient first.
        damaged.lastActivity = torv::OleDateTime(std::nan(""));
        // The numbers 0 to 3 differ from both the name order and the date order, so each sort
        // gives a list that no other would. The 1 allows for the message box that the damaged date
        // causes on loading.
        start({patient(0, "Carl", "zimmer", 45000.5), damaged, patient(2, "Bea", "Adams", 44000.25),
               patient(3, "Al", "berg", 46000.75)},
              1);
        QCOMPARE(list()->patientSort(), torv::PatientSort::FirstTest);
        QCOMPARE(listedNames(list()),
                 (std::vector<QString>{"zimmer, Carl", "damaged, Dora", "Adams, Bea", "berg, Al"}));
        QVERIFY(frame_->action(Command::SortByFirstTest)->isChecked());

        frame_->action(Command::SortByLastName)->trigger();
        QCOMPARE(listedNames(list()),
                 (std::vector<QString>{"Adams, Bea", "berg, Al", "damaged, Dora", "zimmer, Carl"}));
        QVERIFY(frame_->action(Command::SortByLastName)->isChecked());
        // The three sort actions exclude each other: checking one must clear the other.
        QVERIFY(!frame_->action(Command::SortByFirstTest)->isChecked());
        // The default of 0 is none of the valid orders, so a setting that was not written fails
        // the comparison.
        QCOMPARE(app_->settings().readInt(torv::kPatientSortSetting, 0), 1);

        // By last activity the dates run 44000.25, 45000.5 and 46000.75, with the damaged one
        // ahead of them.
        frame_->action(Command::SortByLatestTest)->trigger();
        QCOMPARE(listedNames(list()),
                 (std::vector<QString>{"damaged, Dora", "Adams, Bea", "zimmer, Carl", "berg, Al"}));
        QCOMPARE(app_->settings().readInt(torv::kPatientSortSetting, 0), 3);
        // The row data is the index in the document's list.
        QCOMPARE(list()->listModel().patientIndexAt(0), 1);

        // The context menu runs the same commands.
        frame_->sortContextMenu()->actions().at(1)->trigger();
        QCOMPARE(list()->patientSort(), torv::PatientSort::FirstTest);
        QVERIFY(frame_->action(Command::SortByFirstTest)->isChecked());
    }

    void sortOrderIsReadAtStartUp() {
        // The application reads the order while it starts, so the setting has to be written before
        // there is one.
        QVERIFY(app_ == nullptr);
        torv::ui::QtSettings().writeInt(torv::kPatientSortSetting, 1);
        // By number the list would read Zed, Ann. The reverse order can only come from the stored
        // 1, which means by last name.
        start({patient(0, "B", "Zed", 1), patient(1, "A", "Ann", 2)});
        QCOMPARE(listedNames(list()), (std::vector<QString>{"Ann, A", "Zed, B"}));
        // The store outlives the application, so the order by number is put back. The next test
        // relies on it when it takes row 1 for patient 1.
        torv::ui::QtSettings().writeInt(torv::kPatientSortSetting, 2);
    }

    // Rebuilt only when the document says so: the current row survives
    // refreshes and follows the patient after a rebuild.
    void selectingARowMakesThePatientCurrent() {
        start({patient(0, "Carl", "Zimmer", 3), patient(1, "Bea", "Adams", 2)});
        // Setting the view's current index stands for the user's click: the document, the patient
        // label and the commands must all follow.
        list()->setCurrentIndex(list()->listModel().index(1, 0));
        QCOMPARE(document().currentPatient(), 1);
        QCOMPARE(frame_->lumoView()->findChild<QLabel*>("1002")->text(), QString("Adams, Bea"));
        QVERIFY(frame_->action(Command::ModifyPatient)->isEnabled());
        // Choosing a patient must not mark the list as changed, because that would rebuild it and
        // disturb the row just chosen.
        QVERIFY(!document().patientListChanged());
        frame_->action(Command::SortByLastName)->trigger();
        // Sorting by name moves Adams from row 1 to row 0, and the current row moves along with
        // the patient.
        QCOMPARE(list()->currentIndex().row(), 0);
        QCOMPARE(list()->listModel().patientIndexAt(0), 1);
        // The rebuild has cleared the mark again, so later refreshes leave the rows alone.
        QVERIFY(!document().patientListChanged());
    }

    void layoutKeepsTheListAt200Pixels() {
        start({patient(0, "A", "B", 1)});
        // A maximised window would not keep to the sizes set below.
        frame_->showNormal();
        for (QSize size : {QSize(900, 600), QSize(640, 480), QSize(1200, 700)}) {
            frame_->resize(size);
            // The layout is settled through events, so the sizes are read only after these have
            // been handled.
            QApplication::processEvents();
            auto* splitter = frame_->findChild<QSplitter*>("Splitter");
            QCOMPARE(splitter->sizes().first(), 200);
            QCOMPARE(list()->header()->sectionSize(0), 200);
            auto* view = frame_->lumoView();
            QTreeWidget* tree = view->testTree();
            // The tree leaves 20 pixels of the view's width and 145 of its height, down to a
            // minimum of 230 by 46. A view of 700 by 500 gives 680 by 355, one of 240 by 180 gives
            // 230 by 46.
            QCOMPARE(tree->width(), std::max(view->width() - 20, 230));
            QCOMPARE(tree->height(), std::max(view->height() - 145, 46));
        }
        QCOMPARE(list()->model()->headerData(0, Qt::Horizontal).toString(), QString("Patient List"));
    }

    // About, Change Password and Print Setup open their dialogs; the printer
    // set up is the one kept for later print jobs.
    void frameCommandsOpenTheirDialogs() {
        start();
        ModalDriver driver;
        // The texts are copied out inside the handler, since the dialog may no longer exist when
        // execute() returns.
        QString aboutTitle, aboutText;
        bool aboutIcon = false;
        driver.onDialog<torv::ui::AboutDialog>([&](torv::ui::AboutDialog* d) {
            aboutTitle = d->windowTitle();
            aboutText = d->findChild<QLabel*>("aboutVersion")->text();
            aboutIcon = !d->findChild<QLabel*>("aboutIcon")->pixmap().isNull();
            QVERIFY(clickButton(d, "OK"));
        });
        frame_->execute(Command::About);
        QVERIFY(driver.done());
        QCOMPARE(aboutTitle, QString("About Corvel's TORV"));
        QCOMPARE(aboutText, QString("Corvel's TORV Version 1.3"));
        QVERIFY(aboutIcon);

        bool changePasswordShown = false;
        driver.onDialog<torv::ui::ChangePasswordDialog>([&](torv::ui::ChangePasswordDialog* d) {
            changePasswordShown = true;
            d->reject();
        });
        QApplication::setActiveWindow(frame_);
        QVERIFY(QTest::qWaitForWindowActive(frame_));
        // This dialog is opened by its shortcut instead of execute(), so the way from the key to
        // the command is covered too.
        QTest::keyClick(frame_, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(driver.done());
        QVERIFY(changePasswordShown);

        // Only the address is kept. It must be that of the frame's own printer, because settings
        // made on a copy would be lost to later print jobs.
        QPrinter* used = nullptr;
        driver.onDialog<QPageSetupDialog>([&](QPageSetupDialog* d) {
            used = d->printer();
            d->reject();
        });
        frame_->execute(Command::PrintSetup);
        QVERIFY(driver.done());
        QCOMPARE(used, &frame_->printer());
        QVERIFY(driver.unexpected.empty());
    }

    // A native child makes the toolbar report itself hidden while ~QWidget
    // runs, after the frame's own members are gone: the frame must no longer
    // update its commands from that report.
    void closingWithANativeChildLeavesTheCommandsAlone() {
        start();
        frame_->show();
        // The tool bar has to be really visible first; otherwise there would be no change to
        // report when the window goes.
        QVERIFY(QTest::qWaitForWindowExposed(frame_));
        auto* native = new QWidget(frame_);
        // Asking for winId() forces Qt to create a native window for the child, which is the
        // condition this test needs.
        native->winId();
        // A QPointer becomes null when its object is destroyed, so it can show afterwards that the
        // tool bar is gone.
        QPointer<QToolBar> bar = frame_->toolBar();
        QVERIFY(bar && !bar->isHidden());
        std::vector<bool> reports;
        // Connected without a receiver object, so the lambda is called for as long as the tool bar
        // itself exists. It writes to reports, which must therefore outlive the reset below.
        QObject::connect(bar.data(), &QToolBar::visibilityChanged, [&](bool visible) { reports.push_back(visible); });
        frame_ = nullptr;
        app_.reset();
        QVERIFY(bar.isNull());
        // The report came, and the frame stood aside (else it read destroyed members above).
        QVERIFY(!reports.empty() && !reports.back());
    }

    void toolbarAndStatusBarToggle() {
        start();
        QAction* toolbar = frame_->action(Command::ViewToolbar);
        QAction* status = frame_->action(Command::ViewStatusBar);
        QVERIFY(toolbar->isChecked() && status->isChecked());
        // Each command has to change the bar and its own check mark together. isHidden() tells
        // whether the bar itself was hidden, whatever the state of the window around it.
        toolbar->trigger();
        QVERIFY(frame_->toolBar()->isHidden());
        QVERIFY(!toolbar->isChecked());
        status->trigger();
        QVERIFY(frame_->statusBar()->isHidden());
        QVERIFY(!status->isChecked());
        toolbar->trigger();
        status->trigger();
        QVERIFY(!frame_->toolBar()->isHidden() && toolbar->isChecked());
        QVERIFY(!frame_->statusBar()->isHidden() && status->isChecked());
    }

    // The tree's children lead back to their test; Down moves test to test.
    void testTreeNavigation() {
        start();
        QTreeWidget* tree = frame_->lumoView()->testTree();
        // The view's own content is replaced by three made-up tests, so navigation can be tried
        // without any stored results.
        tree->clear();
        QTreeWidgetItem* tests[3];
        for (int i = 0; i < 3; ++i) {
            tests[i] = new QTreeWidgetItem(tree, QStringList{QString("test %1").arg(i)});
            new QTreeWidgetItem(tests[i], QStringList{"line a"});
            new QTreeWidgetItem(tests[i], QStringList{"line b"});
            // Expanded items put their lines between the tests, where an ordinary Down key would
            // stop.
            tests[i]->setExpanded(true);
        }
        // Making a line current must lead straight back to the test it belongs to.
        tree->setCurrentItem(tests[0]->child(1));
        QCOMPARE(tree->currentItem(), tests[0]);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        // One key press passes over both lines of the first test.
        QCOMPARE(tree->currentItem(), tests[1]);
        // A collapsed test must be reached just the same, from an expanded one whose lines are
        // skipped.
        tests[2]->setExpanded(false);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem(), tests[2]);
    }

    void preferencesRefusedByTheMachineStore() {
        start();
        // The opposite value is stored first, so the 0 found at the end must have been written by
        // OK.
        torv::ui::QtSettings().writeInt(torv::kChartLinesSetting, 1);
        ModalDriver driver;
        driver.onDialog<PreferencesDialog>([](PreferencesDialog* d) {
            d->findChild<QRadioButton*>("1100")->setChecked(true);
            d->findChild<QLineEdit*>("1122")->setText("/tmp/elsewhere");
            QVERIFY(clickButton(d, "OK"));
        });
        // The refusal is shown after OK in the dialog, so its answer is queued second.
        driver.onMessage("OK");
        frame_->action(Command::Preferences)->trigger();
        QVERIFY(driver.done());
        QCOMPARE(driver.messages.size(), 1u);
        QCOMPARE(driver.messages[0].text,
                 QString("You do not have permission to change the automatic backup directory."));
        QVERIFY(driver.unexpected.empty());
        // The refused directory does not hold back the rest: the user's own setting is still
        // saved. The default of 1 would expose a value that is missing.
        QCOMPARE(torv::ui::QtSettings().readInt(torv::kChartLinesSetting, 1), 0);
        QVERIFY(!torv::ui::QtSettings().hasMachineValue(torv::kBackupDirSetting));
    }

    // Under a decimal-comma locale number texts stay "C"; dates may not.
    void numberTextsIgnoreADecimalCommaLocale() {
        // Without the locale the texts would use a point anyway, and the test would prove nothing.
        if (!decimalComma) QSKIP("de_DE.UTF-8 is not installed");
        start({patient(0, "Q", "Wl", 40000)});
        // With a null argument setlocale only reports the locale in force. It has to be "C" for
        // numbers although the environment asks for German.
        QCOMPARE(QString(std::setlocale(LC_NUMERIC, nullptr)), QString("C"));
        QCOMPARE(torv::formatG(87.5), std::string("87.5"));
        char buffer[32];
        // snprintf follows LC_NUMERIC, so under the German setting it would write 87,5 here.
        std::snprintf(buffer, sizeof buffer, "%lg", 87.5);
        QCOMPARE(QString(buffer), QString("87.5"));
        // The counter-check: Qt's system locale does use the comma, so the environment really is a
        // German one.
        QCOMPARE(QLocale::system().decimalPoint(), QString(","));

        list()->setCurrentIndex(list()->listModel().index(0, 0));
        ModalDriver driver;
        driver.onDialog<QwlScoresDialog>([](QwlScoresDialog* d) {
            // The spaces are deliberate: they must not prevent reading the number, and the dialog
            // shows it without them when opened again.
            d->findChild<QLineEdit*>("1067")->setText(" 87.5 ");
            QVERIFY(clickButton(d, "OK"));
        });
        QString shownAgain;
        // The second handler waits in the queue for the second execute() and only reads the stored
        // text before it cancels.
        driver.onDialog<QwlScoresDialog>([&](QwlScoresDialog* d) {
            shownAgain = d->findChild<QLineEdit*>("1067")->text();
            QVERIFY(clickButton(d, "Cancel"));
        });
        frame_->execute(Command::QwlScores);
        QCOMPARE(document().patients()[0].qwlScores.ir, 87.5);
        const auto bytes = fileBytes(folder_ + "TORV-pat.dat");
        // The score is checked in memory and in the file, so a text conversion at either end
        // cannot lose the fraction.
        QCOMPARE(torv::PatientRecord::decode(bytes.data() + 12).qwlScores.ir, 87.5);
        frame_->execute(Command::QwlScores);
        QVERIFY(driver.done());
        QCOMPARE(shownAgain, QString("87.5"));
        QVERIFY(driver.unexpected.empty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
