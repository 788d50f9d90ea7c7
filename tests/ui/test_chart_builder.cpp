// The chart builder from the main window: its controls, the exported image
// on the clipboard and in files, a save that cannot write, the preview's
// return to the dialog, the printed page read back with poppler, and the
// hatch lines of the Qt canvas at printer resolution.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QToolBar>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

#include "ReportWorldSupport.h"
#include "administration/Administration.h"
#include "app/ui/CLUMOView.h"
#include "app/ui/CMainFrame.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/TorvApplication.h"
#include "groups/GroupSet.h"
#include "groups/ui/ChartBuilderDialog.h"
#include "groups/ui/ChartImage.h"
#include "groups/ui/GroupTreeWidget.h"
#include "platform/Ports.h"
#include "printing/ui/QtCanvas.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"

using namespace shelltest;
using torv::Command;
using torv::ui::ChartBuilderDialog;

namespace {

// Runs the chart builder command with its dialogs answered by a ModalDriver, then checks what came
// out: clipboard, files, messages and the PDF text. The dialog tests call start() for a fresh
// world, queue their steps in the order the dialogs will appear, and call runBuilder(), which
// waits until the queue is empty. Two further tests need no window and paint straight into a
// QImage. This object is a static so that its constructor redirects the home and configuration
// folders before QTEST_MAIN creates the QApplication.
PrivateEnvironment environment(false);

// Looks up a control by its object name, a decimal id kept as text. The result is null when there
// is no such child of type T.
template <class T>
T* child(QWidget* d, const char* id) {
    return d->findChild<T*>(QString::fromLatin1(id));
}

// Ticks groups by a click on their rows, as the user does.
void checkGroups(ChartBuilderDialog* d, std::initializer_list<int> groups) {
    auto* tree = child<torv::ui::GroupTreeWidget>(d, "1176");
    // A failed check returns from this helper only; the calling step carries on after it.
    QVERIFY(tree);
    for (int g : groups) {
        QTreeWidgetItem* item = tree->itemOfGroup(g);
        QVERIFY(item);
        // A row outside the visible part has its rectangle outside the viewport too, and the click
        // would miss it.
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    }
}

// Reads four bytes, lowest first: 36 00 00 00 in hex gives 54. Each byte goes through uint8_t
// because a plain char may be negative and would spread its sign over the higher bits; the top
// byte is widened to 32 bits unsigned before its shift for the same reason.
std::uint32_t le32(const QByteArray& b, int at) {
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8 | std::uint8_t(b[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
// The same for two bytes: 18 00 in hex gives 24.
std::uint16_t le16(const QByteArray& b, int at) { return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8; }

// Answers the save dialog with a path.
void answerSave(ModalDriver& driver, const QString& path) {
    // The path is captured by value, since the step runs long after answerSave() has returned.
    driver.onDialog<QFileDialog>([path](QFileDialog* f) {
        QCOMPARE(f->defaultSuffix(), QStringLiteral("bmp"));
        QCOMPARE(f->nameFilters(), (QStringList{QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("PNG Files (*.png)"),
                                                QStringLiteral("All Files (*)")}));
        f->selectFile(path);
        // The name is also typed into the edit of Qt's own file dialog, so that the full path
        // stands there whatever selectFile() made of it.
        if (auto* edit = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(f)->accept();
    });
}

}  // namespace

// QObject has to be the first base for moc. ReportWorld supplies the data folder, the application
// and the main frame, which each test fills through start() or leaves unused.
class ChartBuilderTest : public QObject, ReportWorld {
    Q_OBJECT

    // One patient with a whole oral test of the demonstration English version.
    void start() {
        openWorld(environment.root);
        // The checks in openWorld() return only from openWorld(), so a failure there has to be
        // asked for before the document is used.
        if (QTest::currentTestFailed()) return;
        torv::REDURAri& doc = *app_->document();
        const torv::OralEntry entry = englishOral(20, 19);
        QVERIFY(doc.RecordOralTest(entry));
        // The test was recorded directly on the document and not by a command, so the views are
        // refreshed by hand.
        frame_->refreshAllViews();
    }

    // Queue all steps before this call: it returns once the driver has none left, or fails after
    // 15 seconds. An unscripted message box fails it as well.
    void runBuilder(ModalDriver& driver) { runCommand(Command::BuildChart, driver, 15000); }

private slots:
    // The main window is destroyed between tests, which must not end the application's event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // QtTest calls this after each test, also after a failed one. The frame pointer came from the
    // application, so it is cleared first and never dangles.
    void cleanup() {
        frame_ = nullptr;
        app_.reset();
    }

    // The action is only looked up and compared here; the command does not run, so no driver is
    // needed.
    void commandSitsAfterTheReportsWithItsButtonLast() {
        start();
        QAction* a = frame_->action(Command::BuildChart);
        QVERIFY(a && a->isEnabled());
        QCOMPARE(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        QCOMPARE(a->statusTip(), QStringLiteral("Chart patient data for the current test against selected norms"));
        QCOMPARE(a->toolTip(), QStringLiteral("Chart Builder"));
        auto* bar = frame_->findChild<QToolBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->actions().last(), a);
    }

    // A bar chart with two groups: the clipboard's image is 752 wide and the
    // painter's needed height high, and equals the PNG saved from it; the BMP
    // of the same chart read back field by field.
    void copyAndSaveTheExportedImage() {
        start();
        const QString png = QString::fromStdString(folder_ + "chart.png");
        const QString bmp = QString::fromStdString(folder_ + "picture.bmp");
        ModalDriver driver;
        // Capturing by reference works because the steps run inside runBuilder(), while this
        // function's variables still exist.
        driver.onDialog<ChartBuilderDialog>([&](ChartBuilderDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Chart Builder"));
            for (const char* id : {"1079", "1080", "1081", "1082", "1083", "1176", "1138", "1139", "1140", "1084",
                                   "1086", "1078", "1089", "1088", "2"})
                QVERIFY2(d->findChild<QWidget*>(QString::fromLatin1(id)), id);
            // Another type is set on opening, so the click on 1080 below is a real change.
            QVERIFY(child<QRadioButton>(d, "1081")->isChecked());
            child<QRadioButton>(d, "1080")->click();
            checkGroups(d, {0, 2});
            // The tick reaches the view's model at once, before any button is pressed.
            QCOMPARE(view()->chartModel().groupSet()->SelectedCount(), 2);
            child<QPushButton>(d, "1089")->click();
        });
        driver.onMessage(QStringLiteral("OK"));
        // One step is used up per dialog turn, so each button press needs a step of its own: copy,
        // save as PNG, save as BMP, close.
        driver.onDialog<ChartBuilderDialog>([&](ChartBuilderDialog* d) { child<QPushButton>(d, "1088")->click(); });
        answerSave(driver, png);
        driver.onDialog<ChartBuilderDialog>([&](ChartBuilderDialog* d) { child<QPushButton>(d, "1088")->click(); });
        answerSave(driver, bmp);
        driver.onDialog<ChartBuilderDialog>([](ChartBuilderDialog* d) { clickButton(d, QStringLiteral("Close")); });
        runBuilder(driver);

        // Only the copy reports success; the two saves finish without a message.
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QCOMPARE(driver.messages[0].text, QStringLiteral("Chart successfully copied to clipboard."));
        QCOMPARE(driver.messages[0].caption, QStringLiteral("TORV"));
        QCOMPARE(driver.messages[0].icon, QMessageBox::Information);

        // The model belongs to the view, so it can still be asked after the dialog has closed.
        const int needed = view()->chartModel().neededHeight();
        QVERIFY(needed > 300 && needed < 2000);
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.width(), 752);
        QCOMPARE(copied.height(), needed);
        QImage saved(png);
        QCOMPARE(saved.size(), copied.size());
        // Both are brought to one pixel format first, so that only the colours are compared.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), copied.convertToFormat(QImage::Format_RGB32));
        // White beside the drawing, ink inside it.
        for (int y = 0; y < needed; y += 7) QCOMPARE(copied.pixel(751, y), 0xffffffffu);
        // Counts dark pixels in every third column. A blank image would give 0.
        int ink = 0;
        for (int y = 0; y < needed; ++y)
            for (int x = 0; x < 750; x += 3) ink += qGray(copied.pixel(x, y)) < 128;
        QVERIFY(ink > 500);

        QFile file(bmp);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray b = file.readAll();
        // BMP rows are padded to a multiple of four bytes. Here 752 * 3 = 2256 is one already, so
        // (2256 + 3) / 4 * 4 stays 2256.
        const int row = (752 * 3 + 3) / 4 * 4;
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(le32(b, 2), std::uint32_t(b.size()));
        QCOMPARE(le32(b, 10), 54u);          // pixel offset: no colour table
        QCOMPARE(le32(b, 14), 40u);          // information header
        QCOMPARE(le32(b, 18), 752u);         // width
        QCOMPARE(int(le32(b, 22)), needed);  // positive: rows bottom-up
        QCOMPARE(le16(b, 26), 1);            // planes
        QCOMPARE(le16(b, 28), 24);           // bits per pixel
        QCOMPARE(le32(b, 30), 0u);           // no compression
        // 54 is the 14-byte file header plus the 40-byte information header; the pixel rows fill
        // the rest exactly.
        QCOMPARE(b.size(), 54 + row * needed);
        // The last file row is the image's top row: its first pixel is white,
        // and the first file row (the image's bottom) matches the copy too.
        auto bgr = [&](int fileRow, int x) {
            // Pixels are stored blue, green, red. Pixel 5 of file row 0 starts at 54 + 0 + 15 =
            // 69, with its red byte at 71.
            const int at = 54 + fileRow * row + 3 * x;
            return qRgb(std::uint8_t(b[at + 2]), std::uint8_t(b[at + 1]), std::uint8_t(b[at]));
        };
        for (int x = 0; x < 752; x += 5) {
            QCOMPARE(bgr(needed - 1, x), copied.pixel(x, 0));
            QCOMPARE(bgr(0, x), copied.pixel(x, needed - 1));
        }
    }

    void saveIntoAReadOnlyFolderSaysSo() {
        start();
        const std::string locked = folder_ + "locked";
        std::filesystem::create_directory(locked);
        // Read and execute let the folder be entered, but without write permission no file can be
        // created in it.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        // Root writes into read-only folders; a folder that is a file stops it too.
        const QString path = QString::fromStdString(geteuid() == 0 ? folder_ + "TORV-pat.dat/chart.bmp"
                                                                   : locked + "/chart.bmp");
        ModalDriver driver;
        driver.onDialog<ChartBuilderDialog>([](ChartBuilderDialog* d) { child<QPushButton>(d, "1088")->click(); });
        answerSave(driver, path);
        driver.onMessage(QStringLiteral("OK"));
        // The dialog is expected again after the failed save and has to be closed for the command
        // to end.
        driver.onDialog<ChartBuilderDialog>([](ChartBuilderDialog* d) { clickButton(d, QStringLiteral("Close")); });
        runBuilder(driver);
        // Write permission comes back before the checks, because a failed check returns at once
        // and would leave the folder locked.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QCOMPARE(driver.messages[0].text, QStringLiteral("The chart could not be saved to %1.").arg(path));
        QCOMPARE(driver.messages[0].icon, QMessageBox::Critical);
        // A failed save must not leave a file behind either.
        QVERIFY(!QFile::exists(path));
    }

    void closingThePreviewReopensWithTypeRegressionAndGroups() {
        start();
        ModalDriver driver;
        // All three choices differ from the state on opening, so finding them again later shows
        // they were kept and not merely reset.
        driver.onDialog<ChartBuilderDialog>([](ChartBuilderDialog* d) {
            child<QRadioButton>(d, "1082")->click();
            child<QCheckBox>(d, "1083")->click();
            checkGroups(d, {1});
            clickButton(d, QStringLiteral("Preview"));
        });
        driver.onDialog<QPrintPreviewDialog>([](QPrintPreviewDialog* p) { p->reject(); });
        // Set by the last step's own action. An empty queue alone only says that the step was
        // taken off, not that its checks were reached.
        bool reopened = false;
        driver.onDialog<ChartBuilderDialog>([&](ChartBuilderDialog* d) {
            reopened = true;
            QVERIFY(child<QRadioButton>(d, "1082")->isChecked());
            QVERIFY(child<QCheckBox>(d, "1083")->isChecked());
            auto* tree = child<torv::ui::GroupTreeWidget>(d, "1176");
            QCOMPARE(tree->itemOfGroup(1)->checkState(0), Qt::Checked);
            // Group 0 was never ticked; this rules out a tree that comes back with everything
            // selected.
            QCOMPARE(tree->itemOfGroup(0)->checkState(0), Qt::Unchecked);
            clickButton(d, QStringLiteral("Close"));
        });
        runBuilder(driver);
        QVERIFY(reopened);
    }

    void printedPdfHoldsTheChartPage() {
        if (!havePoppler()) QSKIP("poppler-utils not installed");
        start();
        ModalDriver driver;
        // Closing the dialog keeps the choices in the view, and chartJob() below builds the page
        // from them.
        driver.onDialog<ChartBuilderDialog>([](ChartBuilderDialog* d) {
            child<QRadioButton>(d, "1082")->click();
            child<QCheckBox>(d, "1083")->click();
            checkGroups(d, {1});
            clickButton(d, QStringLiteral("Close"));
        });
        runBuilder(driver);
        const QString pdf = QString::fromStdString(folder_ + "chart.pdf");
        QVERIFY(torv::ui::writeJobPdf(view()->chartJob(), pdf));
        // "-layout" keeps words of one printed line together, and "-" sends the text to standard
        // output, which run() returns. After a timeout run() gives an empty string, so the
        // searches below fail.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* expected : {"Corvel's Ormivane", "Z-Score", "Comparison with",
                                     "Patient: Doe, Jane. English A test administered on Mar 3, 2021.",
                                     "Illustrative demo group: older adults", "Regression of patient's scores:",
                                     "Standard Deviations", "Pay attention to the Z-Score scale", "Page 1 of 1",
                                     "Corvel's TORV"})
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        // Kept out of the list above because the plus-minus sign takes two bytes in UTF-8, which
        // fromLatin1() would turn into two characters.
        QVERIFY2(text.contains(QString::fromUtf8("Mean \u00b1 2 Standard Deviations")), qPrintable(text));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("Doe, Jane")), qPrintable(info));
        // The line break after the 1 matters: without it "Pages: 10" would match too.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
    }

    // A test that is not valid: "Error." on one line in the middle, nothing else.
    void previewOfATestThatIsNotValidSaysError() {
        // Hands back the caller's default for each read and refuses each write, so no stored
        // setting can affect the picture.
        struct NoSettings : torv::Settings {
            int readInt(const std::string&, int d) override { return d; }
            bool writeInt(const std::string&, int) override { return false; }
            bool hasMachineValue(const std::string&) override { return false; }
            std::string readMachine(const std::string&, const std::string& d) override { return d; }
            bool writeMachine(const std::string&, const std::string&) override { return false; }
        } settings;
        // Answers at once without opening a box, which would block a test that has no driver.
        struct QuietUi : torv::Ui {
            torv::Answer message(const std::string&, const std::string&, torv::Icon, torv::Buttons) override {
                return torv::Answer::Ok;
            }
            void refreshAllViews() override {}
        } ui;
        // The lookup finds nothing and the folder does not exist: the error text has to appear
        // without any content loaded.
        torv::ChartBuilderModel model([](std::int32_t) { return nullptr; }, ui, settings, "/nonexistent/");
        torv::ChartTest test;
        test.test.valid = false;
        model.open({test}, 0);
        QImage image(400, 267, QImage::Format_RGB32);
        // Red shows up places the painter left out. Its grey value is 255 * 11 / 32 = 87, below
        // the 128 used below, so an unpainted pixel counts as ink and stretches the rectangle.
        image.fill(Qt::red);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            torv::ui::paintChartPreview(painter, model, 400, 267, 96, 96);
        }
        // Starts out null and grows to the smallest rectangle holding all dark pixels.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        QVERIFY(!ink.isEmpty());
        // The middle of 400 by 267 is 200, 133; three pixels are allowed for the shape of the
        // letters.
        QVERIFY(std::abs(ink.center().x() - 200) <= 3);
        QVERIFY(std::abs(ink.center().y() - 133) <= 3);
        // Low enough for a single line of text only.
        QVERIFY(ink.height() < 30);
        // Opposite corners are white, so the background was painted over the red to the edges.
        QCOMPARE(image.pixel(0, 0), 0xffffffffu);
        QCOMPARE(image.pixel(399, 266), 0xffffffffu);
    }

    // Hatch lines of our own: at 1200 dpi 100 pixels (6 pt) apart along a
    // row, white between them, not a grey tint of 8-pixel cells.
    void hatchedBarAtPrinterResolution() {
        QImage image(1000, 600, QImage::Format_RGB32);
        // 1200 dots per inch divided by 0.0254 metres gives 47244 dots per metre, matching the
        // resolution handed to the canvas.
        image.setDotsPerMeterX(47244);
        image.setDotsPerMeterY(47244);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            torv::ui::QtCanvas canvas(painter, 1200, 1200);
            const torv::Brush hatch = torv::Brush::hatched(torv::Hatch::Backward, torv::Color{0, 0, 0});
            canvas.rectangle(torv::Rect{0, 0, 1000, 600}, nullptr, &hatch);
        }
        const int y = 300;
        std::vector<double> centres;
        int start = -1;
        // Runs one step past the last pixel, where dark is false by definition, so a line touching
        // the right edge is closed as well.
        for (int x = 0; x <= image.width(); ++x) {
            const bool dark = x < image.width() && qGray(image.pixel(x, y)) < 160;
            if (dark && start < 0) start = x;
            // A line ends at the first light pixel. Dark from 95 to 104 is noticed at x = 105 and
            // gives the centre (95 + 105 - 1) / 2 = 99.5.
            if (!dark && start >= 0) {
                // Lines cut by the bar's edges are partial: only whole ones count.
                if (start > 10 && x < image.width() - 10) centres.push_back((start + x - 1) / 2.0);
                start = -1;
            }
        }
        QVERIFY2(centres.size() >= 8, qPrintable(QString::number(centres.size())));
        // All centres go into the failure message, since one bad distance says little without its
        // neighbours.
        QString seen;
        for (double c : centres) seen += QString::number(c) + " ";
        // The tolerance of 1.5 pixels absorbs rounding of the lines to whole pixels.
        for (std::size_t i = 1; i < centres.size(); ++i)
            QVERIFY2(std::abs(centres[i] - centres[i - 1] - 100) <= 1.5, qPrintable(seen));
        // Between two lines the row is white.
        const int mid = static_cast<int>((centres[1] + centres[2]) / 2);
        // With lines at 200 and 300 this covers 220 to 280, leaving 20 pixels on each side for the
        // thickness of the lines.
        for (int x = mid - 30; x <= mid + 30; ++x) QCOMPARE(image.pixel(x, y), 0xffffffffu);
    }
};

QTEST_MAIN(ChartBuilderTest)
#include "test_chart_builder.moc"
