// The comparative and per-question reports from the main window: the two
// dialogs, preview and its return to the builder with its checks, and the
// pages printed to PDF through the dialog-less entry, read back with poppler.
#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "ShellTestSupport.h"
#include "administration/Administration.h"
#include "app/ui/CLUMOView.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/TorvApplication.h"
#include "groups/GroupSet.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"
#include "reports/ui/PerQuestionReportDialog.h"
#include "reports/ui/ReportBuilderDialog.h"
#include "support/FakePorts.h"

using namespace shelltest;
using torv::Command;
using torv::ui::PerQuestionReportDialog;
using torv::ui::ReportBuilderDialog;

namespace {

// A global, so it is built before QTEST_MAIN creates the application. start() makes its data
// folders under this root.
PrivateEnvironment environment(false);

// Returns what the program wrote to standard output. A program that cannot start or takes over 20
// seconds gives an empty string, which then fails the caller's text checks. The exit code is not
// looked at.
QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks for pdftotext on the search path. The PDF tests skip themselves when it is absent, while
// the dialog tests run without it.
bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Gives the same number as first and last page, so only that page is read. With -layout the text
// keeps its place on the page, so columns come out line by line, and the final dash sends it to
// standard output.
QString pageText(const QString& pdf, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Each text found after the one before it.
bool inOrder(const QString& text, const QStringList& parts, QString* missing) {
    // Start of the next search. For \"IR DR IR\" and the parts DR, IR: DR is found at 3, `at`
    // becomes 5, and IR is then found at 6 rather than at 0.
    qsizetype at = 0;
    for (const QString& part : parts) {
        const qsizetype found = text.indexOf(part, at);
        if (found < 0) {
            *missing = part;
            return false;
        }
        at = found + part.size();
    }
    // `missing` is written only on failure, so after a success it still holds whatever the caller
    // had in it.
    return true;
}

// Lowest byte first, whatever the machine's own order: 1234 is 0x4D2 and becomes D2 04 00 00. The
// cast to unsigned makes the shift well defined for negative values too.
std::string le32(std::int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return out;
}

// Puts `record` at testId x its size into a data file, keeping the rest.
void putRecord(const std::string& path, std::int32_t testId, const std::string& record) {
    std::string bytes;
    // A file that cannot be opened for reading leaves `bytes` empty, so the record then goes into
    // a new file. `f` closes at the end of this statement, before the same path is opened for
    // writing.
    if (QFile f(QString::fromStdString(path)); f.open(QIODevice::ReadOnly))
        bytes = f.readAll().toStdString();
    // Records are of fixed size and found by position, so every record put into one file must have
    // the same length. With 9-byte records, test 2 starts at byte 18.
    const std::size_t at = static_cast<std::size_t>(testId) * record.size();
    // Fills any gap before the record with zero bytes: an empty file grows to 27 bytes for a
    // 9-byte record of test 2.
    if (bytes.size() < at + record.size()) bytes.resize(at + record.size(), '\0');
    bytes.replace(at, record.size(), record);
    QFile out(QString::fromStdString(path));
    // WriteOnly truncates the file, which is why all of it was read first. A failure here returns
    // from putRecord only; start() goes on, with the test marked as failed.
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace

// start() is not a slot, so Qt Test does not call it: each test calls it before touching app_,
// frame_ or the ids. cleanup() takes the application down again, which gives each test its own
// data folder and program.
class ReportsTest : public QObject {
    Q_OBJECT

    std::string folder_;
    // Owns the program under test. frame_ is borrowed from it and is valid only while app_ lives.
    std::unique_ptr<torv::ui::TorvApplication> app_;
    torv::ui::CMainFrame* frame_ = nullptr;
    std::int32_t verbalId_ = 0;
    std::int32_t visualId_ = 0;
    std::int32_t oralId_ = 0;
    // A fixed English locale for the report models, so that dates such as \"Mar 3, 2021\" do not
    // follow the machine's settings.
    torv::testing::EnglishLocale locale_;

    // One patient with a finished English test whose IR fails its cut-off
    // (answered "Yes"), a non-verbal test of two sections given on the
    // computer, and an English test entered by hand.
    void start() {
        // File names are appended to this string directly, so it has to end with a separator.
        folder_ = enterNewDataFolder(environment.root, true);
        for (const auto& entry : std::filesystem::directory_iterator(TORV_DEMO_CONTENT_DIR))
            if (entry.is_regular_file())
                std::filesystem::copy(entry.path(), folder_ + entry.path().filename().string());
        // Must be written before startUp(), which loads the patients; patients()[0] below is this
        // record.
        writePatientFile(folder_, {patient(0, "Jane", "Doe", 45000)});
        app_ = std::make_unique<torv::ui::TorvApplication>(QStringList{"TORV", "-Embedding"});
        // The password dialog is modal and blocks startUp(), so its answer has to be queued
        // beforehand.
        ModalDriver driver;
        answerPassword<torv::ui::PasswordDialog>(driver, "secret");
        QVERIFY(!app_->startUp().has_value());
        QVERIFY(driver.done());
        frame_ = app_->mainFrame();
        torv::REDURAri& doc = *app_->document();
        // RecordOralTest takes no patient, so the current one has to be chosen before the first
        // call.
        doc.setCurrentPatient(0);
        torv::OralEntry entry;
        // The fraction is the time of day: 0.4 x 24 hours is 9:36.
        entry.date = 44258.4;  // Mar 3, 2021
        entry.versionId = 1;
        entry.sections = 4;
        entry.irCorrect = 16;
        entry.drCorrect = 19;
        entry.cnsAgreements = 17;
        entry.paCorrect = 9;
        entry.frCorrect = 8;
        QVERIFY(doc.RecordOralTest(entry));
        torv::OralEntry visual;
        visual.date = 44259.4;
        visual.versionId = 3;
        visual.sections = 2;
        visual.irCorrect = 18;
        visual.drCorrect = 17;
        visual.cnsAgreements = 17;
        visual.archetypes = 15;
        visual.variations = 8;
        QVERIFY(doc.RecordOralTest(visual));
        // The same figures a second time. This third test stays as recorded by hand, while the
        // first two are changed below into tests given on the computer.
        QVERIFY(doc.RecordOralTest(entry));
        torv::PatientRecord& p = doc.patients()[0];
        QCOMPARE(p.TestCount(), 3);
        // `verbal` and `pictures` are copies. Changes to them reach the stored data only through
        // the Save calls below.
        torv::TestRecord verbal = *p.GetTest(0);
        torv::TestRecord pictures = *p.GetTest(1);
        verbalId_ = verbal.testId;
        visualId_ = pictures.testId;
        oralId_ = p.GetTest(2)->testId;
        // The effort answer closes the English test, now counted as given on the computer.
        putRecord(folder_ + "TORV-qu.dat", verbalId_,
                  le32(verbalId_) + le32(0) + std::string(1, '\1'));
        verbal.sectionsCompleted = 5;
        verbal.mode = 2;
        QVERIFY(verbal.Save(doc.env()));
        // The picture test's answers with their own times.
        std::string vir = le32(visualId_) + le32(0), virTimes = le32(visualId_);
        // Only the fourth answer (t = 3) is marked 1, and it took 930 ms. The first took 1234 ms,
        // the others between 910 and 1090. The per-question PDF test relies on these values.
        for (int t = 0; t < 20; ++t) {
            vir.push_back(t == 3 ? 1 : 0);
            virTimes += le32(t == 0 ? 1234 : 900 + 10 * t);
        }
        // The answers take 4 + 4 + 20 = 28 bytes and the times 4 + 20 x 4 = 84, so the same test
        // id falls at different offsets in the two files.
        putRecord(folder_ + "TORV-vir.dat", visualId_, vir);
        putRecord(folder_ + "TORV-vir-rt.dat", visualId_, virTimes);
        pictures.mode = 2;
        QVERIFY(pictures.Save(doc.env()));
        // The window was built before these tests were recorded, so its views have to be brought
        // up to date.
        frame_->refreshAllViews();
    }
    torv::ui::CLUMOView* view() const { return frame_->lumoView(); }
    torv::PatientRecord& currentPatient() const { return app_->document()->patients()[0]; }

    // Queue all dialog handlers on `driver` before calling this. The wait covers dialogs that open
    // after execute() has returned, and a dialog nobody expected fails the test.
    void runCommand(Command command, ModalDriver& driver) {
        frame_->execute(command);
        QTRY_VERIFY_WITH_TIMEOUT(driver.done(), 10000);
        QVERIFY(driver.unexpected.empty());
    }

    // Flattens the tree into one mark per child, top-level items in order. The state of the
    // top-level items themselves is left out.
    static QStringList checks(QTreeWidget* tree) {
        QStringList out;
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c)
                out << (tree->topLevelItem(r)->child(c)->checkState(0) == Qt::Checked ? "x" : "-");
        return out;
    }

private slots:
    // Tests close windows and dialogs all the time. With Qt's default, closing the last one would
    // ask the application to quit in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Qt Test calls this after each test, also after a failed one. The borrowed frame pointer is
    // dropped before its owner goes.
    void cleanup() {
        frame_ = nullptr;
        app_.reset();
    }

    // The handlers are queued in the order the dialogs must appear: builder, preview, builder
    // again. The values they capture are compared once the command is over.
    void closingThePreviewReopensTheBuilderWithItsChecks() {
        start();
        // The tree selects the hand-entered test; the builder opens on it.
        ModalDriver driver;
        QStringList before;
        driver.onDialog<ReportBuilderDialog>([&](ReportBuilderDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Report Builder"));
            auto* tests = d->findChild<QComboBox*>(QStringLiteral("1061"));
            QVERIFY(tests);
            QCOMPARE(tests->count(), 3);
            QVERIFY(tests->itemText(0).startsWith(QStringLiteral("TORV Administered ")));
            tests->setCurrentIndex(0);
            QTreeWidget* tree = d->findChild<QTreeWidget*>(QStringLiteral("1177"));
            QVERIFY(tree && tree->topLevelItemCount() == 2);
            QCOMPARE(checks(tree), (QStringList{"x", "x", "x", "x", "x"}));
            // A click on the label of the second group unchecks it.
            QTreeWidgetItem* second = tree->topLevelItem(0)->child(1);
            // Item rectangles are in viewport coordinates, so the click goes to the viewport. The
            // row's centre lies on the label, away from the check box.
            const QRect rect = tree->visualItemRect(second);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(checks(tree), (QStringList{"x", "-", "x", "x", "x"}));
            // F1 opens nothing and leaves the dialog up.
            QTest::keyClick(d, Qt::Key_F1);
            QVERIFY(d->isVisible());
            // Kept outside the handler because the second builder dialog is compared with it after
            // this one has closed.
            before = checks(tree);
            clickButton(d, QStringLiteral("Preview"));
        });
        int pages = 0;
        driver.onDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
            pages = p->findChild<QPrintPreviewWidget*>()->pageCount();
            // Closing the preview is what should bring the builder back.
            p->reject();
        });
        bool reopened = false;
        driver.onDialog<ReportBuilderDialog>([&](ReportBuilderDialog* d) {
            reopened = true;
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("1061"))->currentIndex(), 0);
            QCOMPARE(checks(d->findChild<QTreeWidget*>(QStringLiteral("1177"))), before);
            clickButton(d, QStringLiteral("Close"));
        });
        runCommand(Command::ComparativeReport, driver);
        QVERIFY(reopened);
        QCOMPARE(pages, 3);  // four groups and the paragraph, the warning, the note
        // The choice made in the builder has moved the main tree from the third test to the first.
        QCOMPARE(view()->testTree()->indexOfTopLevelItem(view()->testTree()->currentItem()), 0);
        // Five groups were checked and one was clicked off, so 4 remain in the model after the
        // dialog is gone.
        QCOMPARE(view()->reportBuilder()->set()->SelectedCount(), 4);
    }

    void perQuestionDialogTellsHowTheTestWasGiven() {
        start();
        ModalDriver driver;
        driver.onDialog<PerQuestionReportDialog>([&](PerQuestionReportDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Per-Question Report"));
            auto* tests = d->findChild<QComboBox*>(QStringLiteral("1136"));
            auto* notice = d->findChild<QLabel*>(QStringLiteral("1137"));
            auto* print = d->findChild<QPushButton*>(QStringLiteral("1086"));
            auto* preview = d->findChild<QPushButton*>(QStringLiteral("1078"));
            QVERIFY(tests && notice && print && preview);
            // The dialog starts on the tree's current test, the hand-entered one at index 2, for
            // which no answers exist.
            QCOMPARE(tests->currentIndex(), 2);
            QCOMPARE(notice->text(),
                     QStringLiteral("The selected test was manually entered or imported. The "
                                    "per-question responses are unknown."));
            QVERIFY(!print->isEnabled() && !preview->isEnabled());
            // Index 1 is the picture test, saved with mode 2 and its answers. The notice and both
            // buttons must follow the choice at once, with the dialog still open.
            tests->setCurrentIndex(1);
            QCOMPARE(notice->text(), QString());
            QVERIFY(print->isEnabled() && preview->isEnabled());
            clickButton(d, QStringLiteral("Close"));
        });
        runCommand(Command::PerQuestionReport, driver);
        QCOMPARE(view()->testTree()->indexOfTopLevelItem(view()->testTree()->currentItem()), 1);
    }

    void closingThePerQuestionPreviewReopensItsDialog() {
        start();
        ModalDriver driver;
        driver.onDialog<PerQuestionReportDialog>([](PerQuestionReportDialog* d) {
            // The dialog opens on the hand-entered test with Preview disabled, so another test has
            // to be chosen before the button can be clicked.
            d->findChild<QComboBox*>(QStringLiteral("1136"))->setCurrentIndex(1);
            clickButton(d, QStringLiteral("Preview"));
        });
        int pages = 0;
        driver.onDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
            pages = p->findChild<QPrintPreviewWidget*>()->pageCount();
            p->reject();
        });
        bool reopened = false;
        driver.onDialog<PerQuestionReportDialog>([&](PerQuestionReportDialog* d) {
            reopened = true;
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("1136"))->currentIndex(), 1);
            clickButton(d, QStringLiteral("Close"));
        });
        runCommand(Command::PerQuestionReport, driver);
        QVERIFY(reopened);
        QCOMPARE(pages, 1);
    }

    void threePageComparativeReportInPdf() {
        if (!havePoppler()) QSKIP("poppler-utils not installed");
        start();
        // Opens the builder's model directly, without its dialog. The test id finds the test,
        // which is the first in the list.
        view()->reportBuilder()->open(currentPatient(), verbalId_, locale_);
        QCOMPARE(view()->reportBuilder()->testIndex(), 0);
        const QString pdf = QString::fromStdString(folder_ + "comparative.pdf");
        QVERIFY(torv::ui::writeJobPdf(view()->comparativeJob(), pdf, view()->reportBuilder()));
        // pdfinfo pads its values with a varying number of blanks, hence the pattern instead of a
        // fixed string.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));
        QString missing;
        const QString one = pageText(pdf, 1);
        // 16 correct IR answers out of 20 give the 80.0 that is marked as failed. The parts are
        // searched in order, so a short one like \"IR\" counts only after \"Patient Scores\".
        QVERIFY2(inOrder(one,
                         {"Corvel's Ormivane",
                          "PATIENT: Doe, Jane",
                          "TEST DATE: Mar 3, 2021",
                          "Patient Scores",
                          "IR",
                          "DR",
                          "CNS",
                          "PA",
                          "FR",
                          "TORV:",
                          "80.0",
                          "(Fail)",
                          "(Pass)",
                          "Comparative Groups",
                          "Mean:",
                          "Standard Deviation:",
                          "Patient Z-Score:",
                          "This person failed the effort",
                          "the subject said, \"Yes.\"",
                          "is inconsistent with performance.",
                          "Corvel's TORV",
                          "Page 1 of 3"},
                         &missing),
                 qPrintable(missing + "\n" + one));
        const QString two = pageText(pdf, 2);
        QVERIFY2(
            inOrder(two,
                    {"Patient Scores", "Caution", "30 dementia patients", "Tessaro", "(SD 11)",
                     "(SD 21)", "(SD 20)", "criterion A", "(5) IR or DR <= FR.", "Page 2 of 3"},
                    &missing),
            qPrintable(missing + "\n" + two));
        // The scores repeat on each page, but the group table belongs to the first page only.
        QVERIFY(!two.contains(QStringLiteral("Comparative Groups")));
        const QString three = pageText(pdf, 3);
        QVERIFY2(
            inOrder(three,
                    {"Patient Scores", "85% or lower", "symptom-report inventory", "Page 3 of 3"},
                    &missing),
            qPrintable(missing + "\n" + three));
    }

    void nonVerbalPerQuestionReportInPdf() {
        if (!havePoppler()) QSKIP("poppler-utils not installed");
        start();
        view()->perQuestionModel().open(currentPatient(), visualId_, locale_);
        // Holds because start() saved the picture test with mode 2.
        QVERIFY(view()->perQuestionModel().printEnabled());
        const QString pdf = QString::fromStdString(folder_ + "per-question.pdf");
        QVERIFY(torv::ui::writeJobPdf(view()->perQuestionJob(), pdf, &view()->perQuestionModel()));
        const QString text = pageText(pdf, 1);
        QString missing;
        // Times come out rounded up to a tenth: the first answer's 1234 ms reads 1.3s, and the
        // single wrong answer's 930 ms gives a mean of 1.0 seconds.
        QVERIFY2(inOrder(text,
                         {"Corvel's Ormivane",
                          "PATIENT: Doe, Jane",
                          "TEST VERSION: Visual A",
                          "IR",
                          "DR",
                          "CNS",
                          "DRA",
                          "DRV",
                          "PA",
                          "FR",
                          "1",
                          QStringLiteral("\u2714 (1.3s)"),
                          "20",
                          "Response Times:",
                          "IR Correct Responses:",
                          "IR Incorrect Responses: 1.0 seconds (1 responses)",
                          "DR Correct",
                          "DRA Correct",
                          "DRV Incorrect",
                          "Page 1 of 1"},
                         &missing),
                 qPrintable(missing + "\n" + text));
        // The cross that marks a wrong answer, here at least the fourth IR one.
        QVERIFY(text.contains(QChar(0x2718)));
        // The first letter is left off so that the word is caught with a capital or a small one.
        QVERIFY(!text.contains(QStringLiteral("ntrusions")));
    }
};

QTEST_MAIN(ReportsTest)
#include "test_reports.moc"
