// The physician report from the main window: the command, the dialog's
// enabling and message, preview and its return to the dialog, and the page
// printed to a Letter PDF read back with poppler's tools.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "ReportWorldSupport.h"
#include "administration/Administration.h"
#include "app/ui/CLUMOView.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/TorvApplication.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"
#include "reports/ui/PhysicianReportDialog.h"

using namespace shelltest;
using torv::Command;
using torv::ui::PhysicianReportDialog;

namespace {

// At namespace scope this is constructed before main runs, and so before QTEST_MAIN creates the
// application. Every world that start() opens lies in its root.
PrivateEnvironment environment(false);

}  // namespace

// Each test opens a fresh world with start(), queues its handlers on a ModalDriver in the order
// the dialogs will appear, and only then runs the command. What the handlers saw is checked either
// inside them or afterwards, through captured variables, the driver's messages and the view's
// physicianModel().
class PhysicianReportTest : public QObject, ReportWorld {
    Q_OBJECT

    // One patient with two oral tests of the demonstration English version:
    // the first with all four sections, the second with IR only.
    void start() {
        openWorld(environment.root);
        // A failed check inside openWorld() returns only from that function, so the failure has to
        // be looked up here before app_ is dereferenced.
        if (QTest::currentTestFailed()) return;
        torv::REDURAri& doc = *app_->document();
        const torv::OralEntry entry = englishOral(20, 19);
        QVERIFY(doc.RecordOralTest(entry));
        // Despite its name this copy is recorded second, so the dialog lists it at index 1; the
        // unchanged entry is at index 0.
        torv::OralEntry first = entry;
        first.sections = 1;
        QVERIFY(doc.RecordOralTest(first));
        // The tests were written straight to the document rather than through a command of the
        // frame, so the views are refreshed here before a test uses them.
        frame_->refreshAllViews();
    }

    void runReport(ModalDriver& driver) { runCommand(Command::PhysicianReport, driver); }

private slots:
    // Windows are closed and destroyed between tests, and closing the last one would otherwise ask
    // the application to quit in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() {
        // Runs after every test, failed or not, and lets go of the frame before the application
        // object is destroyed.
        frame_ = nullptr;
        app_.reset();
    }

    void commandIsEnabledWithATest() {
        start();
        QAction* a = frame_->action(Command::PhysicianReport);
        QVERIFY(a && a->isEnabled());
        QCOMPARE(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    }

    void dialogEnablesByTheTestAndRefusesABadCutOff() {
        start();
        // The second test (IR only, no PA) is selected in the tree: Print stays off.
        ModalDriver driver;
        driver.onDialog<PhysicianReportDialog>([&](PhysicianReportDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Physician Report"));
            // The controls are found by their object names, which are numbers: 1118 is the list of
            // tests, 1120 the PA cut-off, 1121 the FR cut-off, 1114 Print and 1115 Preview.
            auto* tests = d->findChild<QComboBox*>(QStringLiteral("1118"));
            auto* pa = d->findChild<QLineEdit*>(QStringLiteral("1120"));
            auto* print = d->findChild<QPushButton*>(QStringLiteral("1114"));
            auto* preview = d->findChild<QPushButton*>(QStringLiteral("1115"));
            QVERIFY(tests && pa && print && preview);
            QCOMPARE(tests->count(), 2);
            QVERIFY(tests->itemText(0).startsWith(QStringLiteral("TORV Administered ")));
            QCOMPARE(tests->currentIndex(), 1);
            QVERIFY(pa->isEnabled());
            QVERIFY(!print->isEnabled() && !preview->isEnabled());
            tests->setCurrentIndex(0);
            QVERIFY(print->isEnabled() && preview->isEnabled());
            QCOMPARE(pa->text(), QStringLiteral("8"));
            // This text is not an integer, so Close brings up the message instead of storing it.
            // The queue therefore expects a message next and then the dialog again, with the
            // rejected text selected.
            pa->setText(QStringLiteral("8a"));
            clickButton(d, QStringLiteral("Close"));
        });
        driver.onMessage(QStringLiteral("OK"));
        driver.onDialog<PhysicianReportDialog>([&](PhysicianReportDialog* d) {
            auto* pa = d->findChild<QLineEdit*>(QStringLiteral("1120"));
            QCOMPARE(pa->selectedText(), QStringLiteral("8a"));
            // The surrounding blanks are accepted and the value is stored as 9. The 12 for FR lies
            // above the PA limit of 10 named in the message, and is stored as well.
            pa->setText(QStringLiteral(" 9 "));
            d->findChild<QLineEdit*>(QStringLiteral("1121"))->setText(QStringLiteral("12"));
            clickButton(d, QStringLiteral("Close"));
        });
        runReport(driver);
        // Exactly one message means that the second Close was accepted without complaint.
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QCOMPARE(driver.messages[0].text, QStringLiteral("Please enter an integer value between 0 and 10."));
        QCOMPARE(driver.messages[0].caption, QStringLiteral("TORV"));
        QCOMPARE(driver.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(view()->physicianModel().cPA, 9);
        QCOMPARE(view()->physicianModel().cFR, 12);
        // The dialog's test is now the one selected in the tree.
        QCOMPARE(view()->testTree()->indexOfTopLevelItem(view()->testTree()->currentItem()), 0);

        // Escape keeps nothing.
        ModalDriver escape;
        // The field starts from the 9 stored by the first run; the 3 typed over it must not reach
        // the model when the dialog is rejected.
        escape.onDialog<PhysicianReportDialog>([](PhysicianReportDialog* d) {
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("1120"))->text(), QStringLiteral("9"));
            d->findChild<QLineEdit*>(QStringLiteral("1120"))->setText(QStringLiteral("3"));
            d->reject();
        });
        runReport(escape);
        QCOMPARE(view()->physicianModel().cPA, 9);
    }

    void closingThePreviewReopensTheDialogWithItsValues() {
        start();
        ModalDriver driver;
        driver.onDialog<PhysicianReportDialog>([](PhysicianReportDialog* d) {
            // Preview is disabled for the IR-only test the dialog opens on, so index 0 has to be
            // chosen before the button can be clicked.
            d->findChild<QComboBox*>(QStringLiteral("1118"))->setCurrentIndex(0);
            d->findChild<QLineEdit*>(QStringLiteral("1121"))->setText(QStringLiteral("7"));
            clickButton(d, QStringLiteral("Preview"));
        });
        // This flag and the one below start false and are set only inside handlers, so checking
        // them after the run also proves that both dialogs appeared.
        bool maximised = false;
        driver.onDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
            maximised = p->windowState().testFlag(Qt::WindowMaximized);
            p->reject();
        });
        bool reopened = false;
        driver.onDialog<PhysicianReportDialog>([&](PhysicianReportDialog* d) {
            reopened = true;
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("1118"))->currentIndex(), 0);
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("1121"))->text(), QStringLiteral("7"));
            clickButton(d, QStringLiteral("Close"));
        });
        runReport(driver);
        QVERIFY(maximised);
        QVERIFY(reopened);
    }

    void printingFromThePreviewDoesNotReopen() {
        start();
        const QString pdf = QString::fromStdString(folder_ + "preview.pdf");
        // With the frame's own printer set to write a PDF, accepting the print dialog produces a
        // file the test can look for.
        frame_->printer().setOutputFormat(QPrinter::PdfFormat);
        frame_->printer().setOutputFileName(pdf);
        ModalDriver driver;
        driver.onDialog<PhysicianReportDialog>([](PhysicianReportDialog* d) {
            d->findChild<QComboBox*>(QStringLiteral("1118"))->setCurrentIndex(0);
            clickButton(d, QStringLiteral("Preview"));
        });
        driver.onDialog<QPrintPreviewDialog>([](QPrintPreviewDialog* p) {
            // The preview's print action is found by its text, with the mnemonic ampersand removed
            // first. Returning right after the trigger keeps QFAIL for the case where no action
            // matches.
            for (QAction* a : p->findChildren<QAction*>())
                if (a->text().remove('&') == QStringLiteral("Print")) {
                    a->trigger();
                    return;
                }
            QFAIL("no print action in the preview");
        });
        driver.onDialog<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
        runReport(driver);
        // The file is polled for up to five seconds while events keep running, so it need not
        // exist yet when the command returns.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdf), 5000);
        // Nothing comes back: no dialog is queued.
        QTest::qWait(200);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void printGoesThroughThePrintDialogAndCancelDrawsNothing() {
        start();
        const QString pdf = QString::fromStdString(folder_ + "printed.pdf");
        QCOMPARE(frame_->printer().resolution(), QPrinter(QPrinter::HighResolution).resolution());
        frame_->printer().setOutputFormat(QPrinter::PdfFormat);
        frame_->printer().setOutputFileName(pdf);
        // Cancel has to come first: the file left by an accepted run would still be there when the
        // cancelled run checks that none exists.
        for (const bool accept : {false, true}) {
            ModalDriver driver;
            driver.onDialog<PhysicianReportDialog>([](PhysicianReportDialog* d) {
                d->findChild<QComboBox*>(QStringLiteral("1118"))->setCurrentIndex(0);
                clickButton(d, QStringLiteral("Print"));
            });
            QString title;
            driver.onDialog<QPrintDialog>([&](QPrintDialog* d) {
                // The name is read before the dialog is answered, so the job must already carry
                // the patient's name when the print dialog opens, even if it is then cancelled.
                title = d->printer()->docName();
                if (accept) d->accept();
                else d->reject();
            });
            runReport(driver);
            QCOMPARE(title, QStringLiteral("Doe, Jane"));
            QCOMPARE(QFile::exists(pdf), accept);
        }
        QTest::qWait(100);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);  // printing does not reopen the dialog
    }

    void printedPdfHoldsThePage() {
        if (!havePoppler()) QSKIP("poppler-utils not installed");
        start();
        // The model is set directly, without the dialog, so that the job is built for the test
        // with all four sections.
        view()->physicianModel().testIndex = 0;
        const QString pdf = QString::fromStdString(folder_ + "physician.pdf");
        QVERIFY(torv::ui::writeJobPdf(view()->physicianJob(), pdf));
        // The -layout option keeps text placed as on the page, and the final dash sends it to
        // standard output, where run() can collect it.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // "Consider further" and "investigation" are looked for separately, so a line break
        // between them on the page does not matter.
        for (const char* expected : {"Corvel's Ormivane", "PATIENT: Doe, Jane", "TEST VERSION: English A",
                                     "TEST DATE: Mar 3, 2021", "Paired Associates", "Free Recall", "Good effort",
                                     "Normal range", "Poor memory", "Consider further", "investigation", "Page 1 of 1",
                                     "Corvel's TORV"})
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        // This must hold before the loop below means anything, since with no matching font line
        // the loop would check nothing.
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
        // Every font line says it is embedded (the "emb" column).
        for (const QString& line : fonts.split('\n'))
            if (line.contains(QStringLiteral("LiberationSans"))) QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // At 72 points to the inch, 612 x 792 is 8.5 x 11 inches, which is Letter.
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
        // pdfinfo lists document properties rather than page text, so this finds the patient's
        // name in the file's metadata.
        QVERIFY2(info.contains(QStringLiteral("Doe, Jane")), qPrintable(info));
    }
};

QTEST_MAIN(PhysicianReportTest)
#include "test_physician_report.moc"
