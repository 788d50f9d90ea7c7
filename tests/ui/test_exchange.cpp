// The exchange and oral-entry screens: the Oral Test Results dialog with the
// chosen version's labels and a refusal that keeps the values and the focus,
// an export through the menu with its progress in the status bar, and the
// backups the closing main window writes.
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "ShellTestSupport.h"
#include "support/Worlds.h"
#include "administration/VersionCatalog.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CProgressBar.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/TorvApplication.h"
#include "records/REDURAri.h"
#include "reports/OralResultsModel.h"
#include "reports/ui/OralResultsDialog.h"
#include "support/ScriptedUi.h"

using namespace shelltest;
using torv::Command;
using torv::OralBox;
using torv::ui::OralResultsDialog;

namespace {

// A static object is constructed before the main() of QTEST_MAIN creates the QApplication. The
// export test makes its data folder from environment.root.
PrivateEnvironment environment(false);

// Two verbal versions: "English" with 10 pairs and "Short" with 8.
void writeVersions(const torv::testing::TempDir& dir) {
    // Both calls write Verbal.wl, so the 8-pair list must be copied to Short.wl before the second
    // call replaces it with the 10-pair one.
    torv::testing::writeVerbalVersion(dir, 8, 8);
    dir.write("Short.wl", dir.read("Verbal.wl"));
    torv::testing::writeVerbalVersion(dir, 7, 10);
    // Five lines per version: the number, the name and three file names. Version 7 stands first,
    // so "English" has index 0 in the dialog's list and "Short" index 1.
    dir.write("wls.dat", "7\nEnglish\nVerbal.wl\nNames.mnf\nE.grp\n8\nShort\nShort.wl\nNames.mnf\nE.grp\n");
}

// Records what the status bar's progress display showed when it appeared.
class ProgressWatch : public QObject {
public:
    // These are copies of the values, because the display is gone again by the time the test
    // compares them.
    QString label;
    // Stays -1 until a progress display has been seen, so a missing display cannot pass for an
    // empty one.
    int maximum = -1;
    // Each rectangle is relative to the widget's own parent: bar lies inside the progress display,
    // pane inside the status bar.
    QRect bar, pane;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // ChildAdded would come too early: it can be sent while the child is still under
        // construction, when the dynamic_cast cannot yet see a CProgressBar. ChildPolished follows
        // once the object is complete.
        if (event->type() == QEvent::ChildPolished) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (auto* p = dynamic_cast<torv::ui::CProgressBar*>(child)) {
                // Each new display overwrites the values of the one before, so after several
                // operations the fields describe the last.
                label = p->label();
                maximum = p->bar()->maximum();
                bar = p->bar()->geometry();
                pane = p->geometry();
            }
        }
        // The base class returns false, so the status bar still receives every event that is
        // watched here.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class ExchangeTest : public QObject {
    Q_OBJECT

private slots:
    // Otherwise closing the last window of one test would ask the application to quit while others
    // are still to run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void oralDialogShowsTheVersionsSizesAndKeepsARefusedEntry() {
        torv::testing::TempDir dir;
        writeVersions(dir);
        torv::VersionCatalog catalog(dir.folder(), nullptr);
        // An OLE date counts days from 30 December 1899, with the time as the fraction: 44000.5 is
        // noon on 18 June 2020, the date the dialog must offer.
        torv::OralResultsModel model(catalog, 44000.5);
        torv::testing::ScriptedUi ui;
        int stores = 0;
        // The callback counts the entries that reach the store. Its true result reports success,
        // which lets the dialog close as accepted.
        OralResultsDialog dialog(model, [&](const torv::OralEntry&) { return ++stores, true; }, ui);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Oral Test Results"));
        auto* version = dialog.findChild<QComboBox*>("1109");
        QVERIFY(version);
        QCOMPARE(version->count(), 2);
        // The IR maximum is two points per pair and the PA maximum one: 10 pairs give /20 and /10,
        // the 8 pairs of the other version /16 and /8.
        QCOMPARE(dialog.findChild<QLabel*>("maxIR")->text(), QStringLiteral("/20"));
        QCOMPARE(dialog.findChild<QLabel*>("maxPA")->text(), QStringLiteral("/10"));
        QVERIFY(dialog.findChild<QLineEdit*>("1110")->isHidden());  // DRA: picture versions only
        version->setCurrentIndex(1);
        QCOMPARE(dialog.findChild<QLabel*>("maxIR")->text(), QStringLiteral("/16"));
        QCOMPARE(dialog.findChild<QLabel*>("maxPA")->text(), QStringLiteral("/8"));
        auto* date = dialog.findChild<QDateEdit*>("1106");
        QVERIFY(date->calendarPopup());
        QVERIFY(date->displayFormat().contains(QStringLiteral("yyyy")));
        QCOMPARE(date->date(), QDate(2020, 6, 18));

        // Only the first section and PA are filled. The empty ones between them are what the
        // dialog has to refuse.
        dialog.findChild<QLineEdit*>("1101")->setText("12");
        dialog.findChild<QLineEdit*>("1104")->setText("5");
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
        QCOMPARE(ui.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(ui.messages[0].text),
                 QStringLiteral("You cannot have a PA score without first having completed all sections before it."));
        QCOMPARE(QString::fromStdString(ui.messages[0].caption), QStringLiteral("ERROR"));
        QCOMPARE(ui.messages[0].icon, torv::Icon::Error);
        QVERIFY(dialog.isVisible());
        QCOMPARE(stores, 0);
        QCOMPARE(dialog.findChild<QLineEdit*>("1101")->text(), QStringLiteral("12"));
        // The focus goes to the field that caused the refusal, not to the empty ones that were
        // skipped.
        QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit*>("1104"));

        // Without the PA score the first section stands alone, which is a valid partial entry, so
        // the same button now stores it.
        dialog.findChild<QLineEdit*>("1104")->clear();
        QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
        QCOMPARE(stores, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void exportThroughTheMenuAndBackupsAtClose() {
        // File names are appended directly to this path, so it has to end in a separator.
        const std::string folder = enterNewDataFolder(environment.root, true);
        torv::testing::TempDir content;
        writeVersions(content);
        for (const char* name : {"wls.dat", "Verbal.wl", "Short.wl"})
            std::filesystem::copy_file(content.file(name), folder + name);
        // Two patients, which is also the maximum the progress bar must show during the export.
        writePatientFile(folder, {patient(0, "Anne", "Smith", 45000), patient(1, "Bo", "Jones", 45001)});
        auto app = std::make_unique<torv::ui::TorvApplication>(QStringList{"TORV", "-Embedding"});
        {
            // The answer is queued before startUp(), because the modal password dialog blocks that
            // call until it is closed.
            ModalDriver driver;
            answerPassword<torv::ui::PasswordDialog>(driver, "secret");
            QVERIFY(!app->startUp().has_value());
            QVERIFY(driver.done());
        }
        torv::ui::CMainFrame* frame = app->mainFrame();
        ProgressWatch watch;
        // Child events are delivered to the parent, so the filter has to sit on the status bar
        // itself. It must be there before the export adds its display.
        frame->statusBar()->installEventFilter(&watch);

        const QString target = QString::fromStdString(folder) + "exported.csv";
        ModalDriver driver;
        driver.onDialog<QFileDialog>([target](QFileDialog* d) {
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(d->defaultSuffix(), QStringLiteral("csv"));
            QCOMPARE(d->selectedFiles().value(0).section('/', -1), QStringLiteral("TORV Data.csv"));
            // The name Qt gives the line edit inside its own file dialog; a native dialog would
            // not have it.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(target);
            // QFileDialog::accept() is protected, but the base class declares it public. The call
            // is virtual, so the file dialog's own checks still run.
            static_cast<QDialog*>(d)->accept();
        });
        frame->execute(Command::ExportAll);
        QTRY_VERIFY(driver.done());
        QVERIFY(driver.unexpected.empty());
        const auto text = torv::readWholeFile(target.toStdString());
        QVERIFY(text);
        // Twelve characters: the nine of Last Name, two quotes and the comma.
        QCOMPARE(std::string(text->begin(), text->begin() + 12), std::string("\"Last Name\","));
        QCOMPARE(watch.label, QStringLiteral("Exporting"));
        QCOMPARE(watch.maximum, 2);
        // Integer division, as in a pane 22 pixels high: the inset is 2 and the bar 18 high.
        const int inset = watch.pane.height() / 10;
        QCOMPARE(watch.bar.top(), inset);
        QCOMPARE(watch.bar.height(), watch.pane.height() - 2 * inset);
        // The bar takes 40 percent of the room from its left edge to the end of the pane: with a
        // width of 500 and a left edge at 60 that is 440 * 40 / 100 = 176.
        QCOMPARE(watch.bar.width(), (watch.pane.width() - watch.bar.left()) * 40 / 100);
        QVERIFY(!frame->statusBar()->findChild<torv::ui::CProgressBar*>());  // removed again

        // The filter is still installed, so the progress display of the closing backup replaces
        // the label recorded from the export.
        frame->close();
        // The day is part of both file names: 5 March 2024 gives TORV240305.bak and
        // TORV240305.tar.
        const std::string day = QDate::currentDate().toString(QStringLiteral("yyMMdd")).toStdString();
        const std::string backups = app->documentsFolder() + "/TORV/TORV" + day;
        QVERIFY(std::filesystem::exists(backups + ".bak"));
        QVERIFY(std::filesystem::exists(backups + ".tar"));
        QCOMPARE(watch.label, QStringLiteral("Backing up all data"));
        app.reset();
    }
};

QTEST_MAIN(ExchangeTest)
#include "test_exchange.moc"
