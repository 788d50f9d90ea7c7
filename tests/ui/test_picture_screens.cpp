// The screens of the picture edition with pictures the test writes: the
// trial screen's stretched pictures, frames and onsets, the presentation,
// the paired associates and free recall dialogs, a picture that cannot be
// read, and a whole fast-mode test through the sections.
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include "ScreenTestSupport.h"
#include "administration/Administration.h"
#include "administration/EffortModel.h"
#include "administration/FreeRecallModel.h"
#include "administration/PairedAssociatesModel.h"
#include "administration/PresentationModel.h"
#include "administration/TrialModel.h"
#include "administration/VersionCatalog.h"
#include "administration/ui/MonotonicTime.h"
#include "administration/ui/PairedAssociatesDialog.h"
#include "administration/ui/PictureWidgets.h"
#include "administration/ui/PresentationScreen.h"
#include "administration/ui/RecallListCtrl.h"
#include "administration/ui/ScreenPasswordDialog.h"
#include "administration/ui/TrialScreen.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"

using namespace screentest;
using shelltest::ModalDriver;
using torv::ButtonColour;
using torv::ScreenResult;
using torv::Side;
using torv::ui::QtScreens;
using torv::ui::TrialScreen;
using torv::ui::WordButton;

// Built during static initialisation, before QTEST_MAIN creates the application. Its root is the
// parent of both data folders the tests enter.
static shelltest::PrivateEnvironment environment(false);

namespace {

// Pixels are compared exactly, which works because PNG is lossless. None of the four equals the
// pure green or pure red of the answer frames, so a sampled pixel tells picture from frame.
const QColor kBlue(0, 0, 255), kYellow(255, 255, 0), kMagenta(255, 0, 255), kCyan(0, 255, 255);

// The folder must end with a separator, since "Images" is appended directly. A failed QVERIFY
// returns from this helper only: the running test is marked failed, but its caller carries on.
void writePicture(const std::string& folder, const QString& name, QSize size, QColor colour) {
    QDir().mkpath(QString::fromStdString(folder) + "Images");
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(QString::fromStdString(folder) + "Images/" + name));
}

// Ten names per item: name[k] = "<item>-<k>.png".
torv::PictureList pictureList(int items) {
    // Fills every text with a numbered placeholder, then replaces those the tests rely on. Entries
    // 19, 20 and 29 name picture files and so end up on picture buttons, while entry 21 stays
    // "text 21" and is expected as a plain caption. Naming a picture here does not create it: the
    // files on disk come from initTestCase.
    torv::PictureList list;
    for (int i = 0; i < 6; ++i) list.fonts[static_cast<std::size_t>(i)] = {"Arial", 400, 20};
    for (int i = 0; i < 33; ++i) list.texts.push_back("text " + std::to_string(i));
    list.texts[0] = "Administrator password:";
    list.texts[19] = "yes.png";
    list.texts[20] = "no.png";
    list.texts[29] = "done.png";
    list.itemCount = items;
    list.displayMs = 60;
    for (int i = 0; i < items; ++i) {
        torv::PictureItem item;
        for (int k = 0; k < 10; ++k)
            item.name[static_cast<std::size_t>(k)] = std::to_string(i) + "-" + std::to_string(k) + ".png";
        // Alternates the sides by item: item 0 gets true, item 1 false.
        item.rightFirst = i % 2 == 0;
        list.items.push_back(item);
    }
    return list;
}

// The previous and next captions stay empty here; the fast-mode test sets them on its own copy.
// The instruction is not set either, and the trial screen test expects its label to be empty.
torv::TrialScreenTexts pictureTexts() {
    torv::TrialScreenTexts t;
    t.leftLabel = "This one";
    t.rightLabel = "Or this one";
    t.passwordPrompt = "Administrator password:";
    t.pictures = true;
    return t;
}

// Both Shift keys arrive as Qt::Key_Shift, so only the native scan code and virtual key tell right
// from left. Sending the key without them answers no trial, as the "no native code" row shows.
void rightShift(QWidget* s) { sendKey(s, QEvent::KeyPress, Qt::Key_Shift, 62, 0xffe2); }
void leftShift(QWidget* s) { sendKey(s, QEvent::KeyPress, Qt::Key_Shift, 50, 0xffe1); }

// Runs the event loop while waiting, so the screen can paint and the onset can be set. Gives false
// after 3 seconds. Input stamped before the onset does not count, so tests call this before they
// press an answer key.
bool waitForOnset(torv::TrialModel& model) {
    return QTest::qWaitFor([&] { return !model.onsetPending(); }, 3000);
}

// Searches all descendants by object name and type, and gives null when either does not match.
// Asking for PictureButton therefore also checks that the button is a picture button.
template <class T>
T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

// Records when the screen itself last began a paint.
class PaintClock : public QObject {
public:
    // Stays at -1 until a paint event arrives, which lets the trial screen test tell "never
    // painted" from a real time.
    double lastPaintMs = -1;
    // A filter runs before the widget handles the event, so the time taken is the start of the
    // paint. Returning false lets the paint go ahead.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) lastPaintMs = torv::ui::monotonicNowMs();
        return false;
    }
};

}  // namespace

// The screen tests share one pattern. They build a model and a QtScreens, call beginSection with
// the list, register the steps with driveNextScreen, and then call the screen function, which
// returns only when the screen has ended. The steps must be registered first, because nothing
// after that call runs while the screen is open. A failed check inside a driver lambda leaves only
// the lambda, so the checks after the screen call still run.
class PictureScreensTest : public QObject {
    Q_OBJECT
private:
    std::string folder_;
    // One object serves all the tests and none of them clears it, so the check for no messages in
    // the whole-test case covers whatever earlier tests left there too.
    torv::testing::ScriptedUi ui_;
    torv::testing::FixedClock clock_;

private slots:
    // Runs once before the tests, which all read these files. Some names are left out on purpose:
    // gone.png stands for a missing picture, and 1-1.png must stay absent because the paired
    // associates test expects exactly one message about it.
    void initTestCase() {
        folder_ = shelltest::enterNewDataFolder(environment.root, true, "secret");
        writePicture(folder_, "0-1.png", {40, 20}, kBlue);     // VIR target of item 0
        writePicture(folder_, "0-3.png", {20, 40}, kYellow);   // its foil
        writePicture(folder_, "0-2.png", {512, 256}, kMagenta);
        writePicture(folder_, "0-4.png", {10, 10}, kCyan);
        writePicture(folder_, "0-0.png", {512, 256}, kBlue);
        writePicture(folder_, "1-0.png", {100, 400}, kYellow);
        writePicture(folder_, "yes.png", {30, 30}, kBlue);
        writePicture(folder_, "no.png", {30, 30}, kYellow);
        writePicture(folder_, "done.png", {60, 30}, kMagenta);
        // Pictures that cannot be read.
        const QString images = QString::fromStdString(folder_) + "Images/";
        {
            // Needs 0-2.png written above. The first half keeps the PNG signature, so the file is
            // recognised as a picture but its data ends early. The block closes the three files,
            // which flushes the written ones before a test reads them.
            QFile whole(images + "0-2.png");
            QVERIFY(whole.open(QIODevice::ReadOnly));
            const QByteArray bytes = whole.readAll();
            QFile cut(images + "cut.png");
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(bytes.left(bytes.size() / 2));
            QFile text(images + "text.png");
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a picture\n");
        }
        // 3000 x 3000 at four bytes a pixel is over a limit of 16 MB.
        writePicture(folder_, QStringLiteral("huge.png"), {3000, 3000}, kBlue);
    }

    void picturesThatCannotBeReadGiveNothingToDraw_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("gone.png");
        QTest::newRow("truncated") << QStringLiteral("cut.png");
        QTest::newRow("not a picture") << QStringLiteral("text.png");
        QTest::newRow("over the allocation limit") << QStringLiteral("huge.png");
        // The control row: at four bytes a pixel 512 x 256 takes 512 KB, far below the 16 MB
        // limit, so a failure in the other rows is not caused by the limit being set at all.
        QTest::newRow("readable") << QStringLiteral("0-2.png");
    }
    void picturesThatCannotBeReadGiveNothingToDraw() {
        QFETCH(QString, name);
        const QString images = QString::fromStdString(folder_) + "Images/";
        // The limit belongs to the whole process, not to one reader, so the old value is kept and
        // put back.
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(16);
        const torv::ui::LoadedPicture p =
            torv::ui::loadPicture(folder_, name.toStdString(), {200, 100}, torv::ui::PictureMode::Fit);
        // Restored before the first comparison: a failing QCOMPARE returns at once and would leave
        // the low limit in force for the tests that follow.
        QImageReader::setAllocationLimit(limit);
        // The path is expected in every row, readable or not, since the error message for a
        // picture that fails to load has to name it.
        QCOMPARE(p.path, images + name);
        const bool readable = name == QLatin1String("0-2.png");
        QCOMPARE(p.ok(), readable);
        if (readable) {
            // 512 x 256 fitted into 200 x 100, decoded at that size.
            QCOMPARE(p.image.size(), QSize(200, 100));
            // Both ratios are equal, 200 / 512 = 100 / 256 = 0.390625, so the picture fills the
            // box and no centring offset appears.
            QCOMPARE(p.rect, QRect(0, 0, 200, 100));
        }
    }

    // Row data of the word screen's input rows, played on the picture screen.
    void pictureTrialsTakeTheWordScreensInput_data() {
        QTest::addColumn<uint>("scanCode");
        QTest::addColumn<uint>("virtualKey");
        QTest::addColumn<int>("code");  // the stored code, 2 for none
        // The trial has its target on the right, so the right Shift key stores 0 for the target
        // and the left one stores 1 for the foil.
        QTest::newRow("right shift on the target") << 62u << 0xffe2u << 0;
        QTest::newRow("left shift on the foil") << 50u << 0xffe1u << 1;
        QTest::newRow("no native code") << 0u << 0u << 2;
    }
    void pictureTrialsTakeTheWordScreensInput() {
        QFETCH(uint, scanCode);
        QFETCH(uint, virtualKey);
        QFETCH(int, code);
        // 2 means not answered yet. The model writes its codes into this vector, which is read
        // again after the screen has closed.
        std::vector<unsigned char> responses(2, 2);
        torv::TrialModel model({{0, "0-1.png", "0-3.png", true}}, pictureTexts(), responses, nullptr, false);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        const torv::PictureList list = pictureList(1);
        screens.beginSection(list);
        ModalDriver driver;
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(waitForOnset(model));
            sendKey(screen, QEvent::KeyPress, Qt::Key_Shift, scanCode, virtualKey);
            // A key without native codes leaves the trial open and the screen would never end, so
            // this row leaves through Escape and the password. The answer to the prompt is
            // registered before the key that opens it.
            if (code == 2) {
                answerPassword(driver);
                sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
            }
        });
        screens.trialScreen(model);
        QCOMPARE(int(responses[0]), code);
    }

    void pictureTrialScreenStretchesFramesAndTimesFromItsOnset() {
        std::vector<unsigned char> responses(4, 2);
        // Trial 0: target 0-1 (blue) on the right; trial 1: target 0-2 (magenta) on the left.
        torv::TrialModel model({{0, "0-1.png", "0-3.png", true}, {1, "0-2.png", "0-4.png", false}},
                               pictureTexts(), responses, nullptr, false);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        const torv::PictureList list = pictureList(1);
        screens.beginSection(list);
        // Declared outside the driver lambda because the screen goes on sending it events after
        // the lambda has returned.
        PaintClock paints;
        std::vector<double> shownAt;
        double firstPaint = -1;
        ModalDriver driver;
        driveNextScreen(screens, [&](QWidget* s) {
            auto* screen = static_cast<TrialScreen*>(s);
            screen->installEventFilter(&paints);
            connect(screen, &TrialScreen::trialShown, screen, [&](int, double ms) { shownAt.push_back(ms); });
            QVERIFY(waitForOnset(model));
            // Read right after the wait, so it holds the latest paint seen by then. The onset
            // reported for trial 0 is later required to be no earlier than this.
            firstPaint = paints.lastPaintMs;
            // The grid on 800 x 800: buttons at (30, 240, 260, 120) and labels above them.
            WordButton* left = screen->button(Side::Left);
            WordButton* right = screen->button(Side::Right);
            // The grid is 640 x 480, scaled by 800 / 640 = 1.25 across and 800 / 480 = 1.667 down.
            // So x 30 gives 37.5, rounded to 38, y 240 gives 400, width 260 gives 325 and height
            // 120 gives 200.
            QCOMPARE(left->geometry(), QRect(38, 400, 325, 200));
            QCOMPARE(right->geometry(), QRect(438, 400, 325, 200));
            QCOMPARE(child<QLabel>(screen, "leftLabel")->geometry(), QRect(38, 333, 325, 50));
            QCOMPARE(child<QLabel>(screen, "leftLabel")->text(), QStringLiteral("This one"));
            QCOMPARE(child<QLabel>(screen, "instruction")->text(), QString());
            QVERIFY(!child<QPushButton>(screen, "previous")->isVisible());

            // Each picture fills its button less 10 pixels; the margin is the background.
            QImage shot = screen->grab().toImage();
            QCOMPARE(shot.pixelColor(38 + 10, 400 + 10), kYellow);
            // The last picture pixel on a 325 x 200 button: 325 - 10 - 1 = 314 across and 200 - 10
            // - 1 = 189 down. With the first pixel at (10, 10) this shows that the upright 20 x 40
            // foil is stretched over the whole area instead of keeping its shape.
            QCOMPARE(shot.pixelColor(38 + 314, 400 + 189), kYellow);
            QCOMPARE(shot.pixelColor(438 + 10, 400 + 10), kBlue);
            // Four pixels in lies within the 10-pixel margin, where the answer frame will appear.
            // The left value is kept to show later that the button not chosen gets no frame.
            const QColor margin = shot.pixelColor(438 + 4, 400 + 4);
            const QColor leftMargin = shot.pixelColor(38 + 4, 400 + 4);
            for (const QColor& m : {margin, leftMargin})
                QVERIFY(m != kBlue && m != kYellow && m != QColor(0, 255, 0) && m != QColor(255, 0, 0));

            // A choice stamped before the onset answers nothing.
            emit right->chosen(Side::Right, torv::ui::monotonicNowMs() - 1000);
            QCOMPARE(responses[0], 2);
            rightShift(screen);
            QCOMPARE(responses[0], 0);
            shot = screen->grab().toImage();
            QCOMPARE(shot.pixelColor(438 + 4, 400 + 4), QColor(0, 255, 0));
            // Offsets 320 and 195 lie in the right and bottom margins, which start at 315 and 190,
            // so the frame is checked at the far corner as well.
            QCOMPARE(shot.pixelColor(438 + 320, 400 + 195), QColor(0, 255, 0));
            QCOMPARE(shot.pixelColor(438 + 10, 400 + 10), kBlue);
            QCOMPARE(shot.pixelColor(38 + 4, 400 + 4), leftMargin);
            // Both conditions are needed. The cursor moves to trial 1 before its pictures have
            // been painted, and an answer given while the onset is pending would not count.
            QVERIFY(QTest::qWaitFor([&] { return model.cursor() == 1 && !model.onsetPending(); }, 3000));

            // Trial 1: the target on the left; Right Shift picks the foil: red.
            shot = screen->grab().toImage();
            QCOMPARE(shot.pixelColor(38 + 10, 400 + 10), kMagenta);
            rightShift(screen);
            QCOMPARE(responses[1], 1);
            shot = screen->grab().toImage();
            QCOMPARE(shot.pixelColor(438 + 4, 400 + 4), QColor(255, 0, 0));
            // The target on the left keeps its plain margin after a wrong answer: only the chosen
            // button is framed.
            QCOMPARE(shot.pixelColor(38 + 4, 400 + 4), leftMargin);
        });
        QCOMPARE(screens.trialScreen(model), ScreenResult::Ok);
        QVERIFY(driver.unexpected.empty());
        // Onsets only after the screen's paint, one per trial.
        QCOMPARE(shownAt.size(), std::size_t(2));
        // Still -1 if the driver lambda stopped early or no paint was seen, in which case the next
        // comparison would prove nothing.
        QVERIFY(firstPaint > 0);
        QVERIFY(shownAt[0] >= firstPaint);
        for (int p = 0; p < 2; ++p) QVERIFY(model.responseTimes()[static_cast<std::size_t>(p)] >= 0);
    }

    void aMissingPictureIsToldOnceAndTheTrialsGoOn() {
        std::vector<unsigned char> responses(4, 2);
        torv::TrialModel model({{0, "gone.png", "0-3.png", true}, {1, "gone.png", "0-4.png", false}},
                               pictureTexts(), responses, nullptr, false);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        const torv::PictureList list = pictureList(1);
        screens.beginSection(list);
        ModalDriver driver;
        // Registered before the screen opens, so the warning is answered instead of holding up the
        // trials.
        driver.onMessage(QStringLiteral("OK"));
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(waitForOnset(model));
            rightShift(screen);
            QVERIFY(QTest::qWaitFor([&] { return model.cursor() == 1 && !model.onsetPending(); }, 3000));
            // The target is on the right in trial 0 and on the left in trial 1, so right then left
            // Shift gives 0 twice. The trials are answered normally although the target picture is
            // missing in both.
            leftShift(screen);
        });
        QCOMPARE(screens.trialScreen(model), ScreenResult::Ok);
        QCOMPARE(responses[0], 0);
        QCOMPARE(responses[1], 0);
        // Both trials name gone.png, yet only one message is expected.
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QCOMPARE(driver.messages[0].text,
                 QStringLiteral("Error loading ") + QString::fromStdString(folder_) + "Images/gone.png");
        QCOMPARE(driver.messages[0].icon, QMessageBox::Warning);
        QVERIFY(driver.unexpected.empty());
    }

    // The limit is half of 800, so 400 x 400. The first picture shrinks by 400 / 512 to 400 x 200.
    // The second, 100 x 400, already meets the limit in height and keeps its size.
    void presentationCentresEachPictureAtHalfTheScreenWithTheCursorHidden() {
        torv::PresentationModel model({"0-0.png", "1-0.png"}, 300, "Administrator password:");
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        const torv::PictureList list = pictureList(2);
        screens.beginSection(list);
        std::vector<QRect> rects;
        std::vector<QColor> centres;
        bool cursorHidden = false;
        driveNextScreen(screens, [&](QWidget* s) {
            auto* screen = static_cast<torv::ui::PresentationScreen*>(s);
            // Adds two samples for each step: the screen's centre, which lies inside both
            // pictures, and the pixel just left of the picture. So centres[0] and [1] belong to
            // the first picture, [2] and [3] to the second.
            auto look = [&rects, &centres, screen] {
                rects.push_back(screen->pictureRect());
                const QImage shot = screen->grab().toImage();
                centres.push_back(shot.pixelColor(400, 400));
                const QRect r = rects.back();
                centres.push_back(shot.pixelColor(r.left() - 1, r.center().y()));
            };
            // The lambda look is captured by value because it is a local of the driver lambda,
            // which may have returned by the time a step is shown. The vectors it refers to belong
            // to the test function and outlive the screen.
            connect(screen, &torv::ui::PresentationScreen::stepShown, screen, [&cursorHidden, look](int, double) {
                cursorHidden = QApplication::overrideCursor() &&
                               QApplication::overrideCursor()->shape() == Qt::BlankCursor;
                look();
            });
        });
        QCOMPARE(screens.presentationScreen(model), ScreenResult::Ok);
        // An override cursor left behind would hide the pointer in the whole application, not just
        // on this screen.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(cursorHidden);
        // 512 x 256 on 800 x 800: 400 x 200 at (200, 300); 100 x 400: 100 x 400 at (350, 200).
        QCOMPARE(rects, (std::vector<QRect>{QRect(200, 300, 400, 200), QRect(350, 200, 100, 400)}));
        QCOMPARE(centres[0], kBlue);
        QVERIFY(centres[1] != kBlue);
        QCOMPARE(centres[2], kYellow);
        QVERIFY(centres[3] != kYellow);
    }

    void presentationShowsTheCursorOnEveryWayOut() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        const torv::PictureList list = pictureList(2);
        screens.beginSection(list);
        {
            // A cancelled prompt goes on (the cursor hidden again), the right
            // password breaks off.
            torv::PresentationModel model({"0-0.png", "1-0.png"}, 5000, "Administrator password:");
            ModalDriver driver;
            bool shownDuringPrompt = false, hiddenAfterCancel = false;
            // Serves the first prompt; the password answer registered after it serves the second.
            // The order of the two registrations decides which Escape breaks off.
            driver.onDialog<torv::ui::ScreenPasswordDialog>([&](torv::ui::ScreenPasswordDialog* d) {
                shownDuringPrompt = QApplication::overrideCursor() == nullptr;
                shelltest::clickButton(d, QStringLiteral("Cancel"));
            });
            answerPassword(driver);
            driveNextScreen(screens, [&](QWidget* screen) {
                QVERIFY(QTest::qWaitForWindowExposed(screen));
                sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
                // Read straight after the first Escape, so it relies on that key's handling, the
                // cancelled prompt included, being finished when sendKey returns. The 5000 ms
                // steps leave time for both prompts before the presentation could end by itself.
                hiddenAfterCancel = QApplication::overrideCursor() &&
                                    QApplication::overrideCursor()->shape() == Qt::BlankCursor;
                sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
            });
            QCOMPARE(screens.presentationScreen(model), ScreenResult::BrokenOff);
            QVERIFY(shownDuringPrompt);
            QVERIFY(hiddenAfterCancel);
            QCOMPARE(QApplication::overrideCursor(), nullptr);
        }
    }

    void fastModePreviousShowsTheRecordedFrame() {
        std::vector<unsigned char> responses(2, 2);
        torv::TrialScreenTexts texts = pictureTexts();
        texts.previous = "Previous";
        texts.next = "Next";
        // The last argument turns on fast mode, in which the previous button is shown once there
        // is a trial to go back to.
        torv::TrialModel model({{0, "0-1.png", "0-3.png", true}, {1, "0-2.png", "0-4.png", false}}, texts,
                               responses, nullptr, true);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        const torv::PictureList list = pictureList(1);
        screens.beginSection(list);
        ModalDriver driver;
        driveNextScreen(screens, [&](QWidget* s) {
            auto* screen = static_cast<TrialScreen*>(s);
            QVERIFY(waitForOnset(model));
            leftShift(screen);  // the foil: red on the left
            QVERIFY(QTest::qWaitFor([&] { return model.cursor() == 1 && !model.onsetPending(); }, 3000));
            auto* previous = child<QPushButton>(screen, "previous");
            QVERIFY(previous->isVisible());
            previous->click();
            // Checked without a wait: the click itself moves the cursor back.
            QCOMPARE(model.cursor(), 0);
            const QImage shot = screen->grab().toImage();
            // The red frame is drawn again from the recorded answer, with no key pressed on the
            // revisited trial.
            QCOMPARE(shot.pixelColor(38 + 4, 400 + 4), QColor(255, 0, 0));
            QCOMPARE(shot.pixelColor(38 + 10, 400 + 10), kYellow);
            answerPassword(driver);
            sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
        });
        QCOMPARE(screens.trialScreen(model), ScreenResult::BrokenOff);
        // Neither going back nor breaking off wipes the recorded foil answer.
        QCOMPARE(responses[0], 1);
    }

    void visualPairedAssociatesShowsPicturesAndTakesCAndIAlways() {
        const torv::PictureList list = pictureList(2);
        // Takes its items and picture names from the list: the stimulus is name 1 of the item and
        // the expected response name 2, as the stored "1-2.png" shows.
        torv::PairedAssociatesModel model(list);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        ModalDriver driver;
        driver.onMessage(QStringLiteral("OK"));  // 1-1.png is not there
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            auto* correct = child<torv::ui::PictureButton>(screen, "correct");
            auto* incorrect = child<torv::ui::PictureButton>(screen, "incorrect");
            QVERIFY(correct && incorrect);
            QCOMPARE(QApplication::focusWidget(), correct);
            QVERIFY(child<QPushButton>(screen, "next")->isDefault());
            // V(230) + V(45) + V(45) + V(55) = 383 + 75 + 75 + 92 on 800 high.
            QCOMPARE(correct->geometry(), QRect(138, 625, 213, 67));
            QCOMPARE(incorrect->geometry(), QRect(450, 625, 213, 67));
            QVERIFY(!child<QLineEdit>(screen, "answer")->isVisible());
            QCOMPARE(child<QPushButton>(screen, "previous")->text(), QStringLiteral("text 21"));
            const QImage shot = screen->grab().toImage();
            QCOMPARE(shot.pixelColor(138 + 2, 625 + 2), kBlue);    // stretched yes.png
            // The last pixel of a 213 x 67 button, so the picture is stretched right to the edges,
            // without the margin of the trial buttons.
            QCOMPARE(shot.pixelColor(450 + 212, 625 + 66), kYellow);
            // The stimulus 0-1 (40 x 20) fitted into (175, 300, 450, 300): 450 x 225 centred.
            QCOMPARE(shot.pixelColor(175 + 1, 300 + 38 + 1), kBlue);
            // The stimulus grows by 450 / 40 = 11.25 to 450 x 225, leaving 75 rows free in the
            // 300-high area. Half of that, 37.5 rounded to 38, lies above the picture, so row 10
            // is still white background.
            QCOMPARE(shot.pixelColor(175 + 1, 300 + 10), QColor(Qt::white));
            pressKey(screen, Qt::Key_I, QStringLiteral("i"));
            QCOMPARE(model.currentItem(), 1);
            incorrect->setFocus();
            pressKey(screen, Qt::Key_C, QStringLiteral("c"));
        });
        QCOMPARE(screens.pairedAssociates(model), ScreenResult::Ok);
        QCOMPARE(model.responses(), (std::vector<std::string>{"Incorrect", "1-2.png"}));
        QCOMPARE(driver.messages.size(), std::size_t(1));
    }

    void visualFreeRecallRowsShowTheirPictures() {
        const torv::PictureList list = pictureList(1);
        torv::FreeRecallModel model(list);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        ModalDriver driver;
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            auto* first = child<torv::ui::RecallListCtrl>(screen, "firstMembers");
            // The same 640 x 480 grid as on the trial screen: x 10 gives 12.5, rounded to 13, y 10
            // gives 17, width 300 gives 375 and height 380 gives 633.
            QCOMPARE(first->geometry(), QRect(13, 17, 375, 633));
            QCOMPARE(child<torv::ui::RecallListCtrl>(screen, "intrusions")->geometry(), QRect(413, 667, 375, 117));
            auto* done = child<torv::ui::PictureButton>(screen, "done");
            QVERIFY(done);
            QCOMPARE(done->geometry(), QRect(125, 733, 150, 50));
            // Row 0 of the first list: 0-1.png (blue) from the label area's top-left corner.
            const QRect row = first->visualItemRect(first->topLevelItem(0));
            // Item rectangles are in viewport coordinates, so the viewport is grabbed and not the
            // whole list; a frame or header would shift the sampled point.
            const QImage shot = first->viewport()->grab().toImage();
            const QPoint at = row.topLeft() + QPoint(torv::ui::RecallListCtrl::kLabelMargin + 1, 1);
            QCOMPARE(shot.pixelColor(at), kBlue);
            // Row 0 of the second list: 0-2.png (magenta).
            auto* second = child<torv::ui::RecallListCtrl>(screen, "secondMembers");
            const QImage shot2 = second->viewport()->grab().toImage();
            QCOMPARE(shot2.pixelColor(second->visualItemRect(second->topLevelItem(0)).topLeft() +
                                      QPoint(torv::ui::RecallListCtrl::kLabelMargin + 1, 1)),
                     kMagenta);
            // Sent to the viewport because that is the widget that receives a list's mouse events.
            // One click counts the member as named once.
            QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, row.center());
            done->click();
        });
        QCOMPARE(screens.freeRecall(model), ScreenResult::Ok);
        QCOMPARE(int(model.tallySlots()[0].timesNamed), 1);
        QCOMPARE(model.tallySlots()[0].wordText(), std::string("0-1.png"));
        QVERIFY(driver.unexpected.empty());
    }

    // The picture version of a data folder, given whole in fast mode.
    void aWholeFastModePictureTest() {
        // A second, separate folder, so the response-time file checked at the end can only come
        // from this test.
        const std::string folder = shelltest::enterNewDataFolder(environment.root, true, "secret");
        // Gives an empty array when a source file cannot be opened.
        const auto content = [](const char* name) {
            QFile f(QStringLiteral(TORV_TEST_CONTENT_DIR "/") + name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        for (const char* name : {"wls.dat", "pictures.txt", "verbal.txt", "VisualNames.mnf"}) {
            QFile out(QString::fromStdString(folder) + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content(name));
        }
        const QColor colours[] = {kBlue, kYellow, kMagenta, kCyan};
        int c = 0;
        // Three stems by eight kinds make 24 pictures, with the colours used in turn.
        for (const char* stem : {"cup", "key", "leaf"})
            for (const char* kind : {"", "-foil1", "-foil2", "-foil3", "-foil4", "-foil5", "-foil6", "-mirrored"})
                writePicture(folder, QString::fromLatin1(stem) + kind + ".png", {64, 48}, colours[c++ % 4]);
        for (const char* name : {"correct.png", "incorrect.png", "done.png"})
            writePicture(folder, QString::fromLatin1(name), {40, 20}, kCyan);
        torv::VersionCatalog catalog(folder, nullptr);
        QtScreens screens(folder, &ui_, &clock_, [] { return nullptr; });
        torv::Env env;
        env.dataFolder = folder;
        env.ui = &ui_;
        env.clock = &clock_;
        const torv::SectionContext context{env, &catalog, &screens, nullptr, nullptr};
        std::vector<QString> opened;
        // Called for each screen that opens. It notes the screen's name and queues the input with
        // a zero timer, so the input arrives once the screen's event loop is running. The screen
        // is the timer's context, so nothing is sent if it has gone by then.
        screens.setScreenOpenedHook([&](QWidget* screen) {
            opened.push_back(screen->objectName());
            QTimer::singleShot(0, screen, [screen] {
                if (auto* trial = qobject_cast<TrialScreen*>(screen)) {
                    // Every trial answered with the right Shift key once it is on screen.
                    auto* timer = new QTimer(trial);
                    // Repeats every 20 ms for as long as the screen lives. Presses that come
                    // before an onset answer nothing, so no wait for each trial is needed. The
                    // timer is a child of the screen and dies with it.
                    QObject::connect(timer, &QTimer::timeout, trial, [trial] { rightShift(trial); });
                    timer->start(20);
                } else if (screen->objectName() == QLatin1String("PairedAssociatesDialog")) {
                    // One C for each of the three items cup, key and leaf, which is why the paired
                    // associates score must be 100.
                    for (int i = 0; i < 3; ++i) pressKey(screen, Qt::Key_C, QStringLiteral("c"));
                } else if (screen->objectName() == QLatin1String("FreeRecallDialog")) {
                    // Closes the recall with nothing named; the recall scores must still come out
                    // as zero or more.
                    child<QPushButton>(screen, "done")->click();
                } else if (auto* yes = child<QPushButton>(screen, "yes")) {
                    yes->click();
                } else {
                    // Screens without a yes button are moved on by a mouse release; the position
                    // has no special meaning.
                    QTest::mouseRelease(screen, Qt::LeftButton, {}, QPoint(10, 10));
                }
            });
        });
        torv::TestRecord test;
        test.testId = 0;
        test.versionId = 102;
        test.mode = 2;
        // Returns only when the administration has ended, so the opened screens and the scores can
        // be checked directly afterwards.
        QVERIFY(torv::beginAdministration(test, context, true, {}));
        QCOMPARE(test.sectionsCompleted, 5);
        QCOMPARE(std::count(opened.begin(), opened.end(), QStringLiteral("TrialScreen")), 2);
        QVERIFY(ui_.messages.empty());
        const torv::ScoreSlots s = torv::scores(test, context);
        for (int slot : {torv::kSlotIR, torv::kSlotDR, torv::kSlotDRA, torv::kSlotDRV, torv::kSlotPA})
            QVERIFY2(s[slot] >= 0, std::to_string(slot).c_str());
        QCOMPARE(s[torv::kSlotPA], 100.0);
        QFile times(QString::fromStdString(folder) + "TORV-vdr-rt.dat");
        QCOMPARE(times.size(), qint64(204));
    }

private:
    // Must be called before the Escape that opens the prompt. The password is the one both data
    // folders were created with. It is kept out of the private slots because Qt Test runs those as
    // tests.
    void answerPassword(ModalDriver& driver) {
        shelltest::answerPassword<torv::ui::ScreenPasswordDialog>(driver, QStringLiteral("secret"));
    }
};

// Creates the application object and runs the private slots. The moc include below is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PictureScreensTest)
#include "test_picture_screens.moc"
