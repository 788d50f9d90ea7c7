// Each test screen but the trial screen: opened through QtScreens, laid out
// on the screen, and closed by the input that closes it (and by nothing else).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "ScreenTestSupport.h"
#include "administration/EffortModel.h"
#include "administration/FreeRecallModel.h"
#include "administration/PairedAssociatesModel.h"
#include "administration/StudyModel.h"
#include "administration/ui/BackdropWindow.h"
#include "administration/ui/Background.h"
#include "administration/ui/QtSound.h"
#include "administration/ui/RecallListCtrl.h"
#include "administration/ui/ScreenPasswordDialog.h"
#include "administration/ui/StudyScreen.h"
#include "administration/ui/TestScreenDialog.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"

using namespace screentest;
using shelltest::ModalDriver;
using torv::ScreenResult;
using torv::ui::QtScreens;

// Built during static initialisation, so it exists before QTEST_MAIN creates the QApplication and
// outlives the test object that uses its root.
static shelltest::PrivateEnvironment environment(false);

namespace {

// A missing control ends the process through qFatal, so callers may use the result without a null
// check. QVERIFY would not compile here, because it returns without a value.
template <class W>
W* child(QWidget* screen, const char* name) {
    W* w = screen->findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("control %s not found", name);
    return w;
}

// Hands on the region of every paint of the watched widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(const QRegion&)> onPaint) : onPaint_(std::move(onPaint)) {}
    // Returning false lets the event go on to the widget, so watching does not stop the painting.
    // The callback runs before the widget handles the paint.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) onPaint_(static_cast<QPaintEvent*>(e)->region());
        return false;
    }

private:
    std::function<void(const QRegion&)> onPaint_;
};

// The style may shade a fill by a step or two.
bool near(const QColor& a, const QColor& b) {
    // Each channel may differ by up to 4 either way, so 200 against 204 is near and 200 against
    // 205 is not. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
           std::abs(a.blue() - b.blue()) <= 4;
}

// Sends a release without a press before it, since the release alone is what closes the title
// screen.
void leftRelease(QWidget* w) {
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
}

}  // namespace

// A test first hands driveNextScreen a callback and then calls the QtScreens method, which returns
// when the screen has ended. The callback therefore has to supply the input that ends the screen,
// unless the screen runs out by itself as the study screen does. Values that must be checked after
// the end are copied into locals of the test.
class TestScreensTest : public QObject {
    Q_OBJECT
private:
    std::string folder_;
    // The tests share this object and the clock, and QtScreens gets their addresses, so they must
    // outlive each QtScreens. As members they do.
    torv::testing::ScriptedUi ui_;
    torv::testing::FixedClock clock_;
    // Tests that need other timings, fonts or texts change a copy, so that later tests still start
    // from this list.
    torv::WordList list_ = wordList();

private Q_SLOTS:
    // QtTest runs this once before the other slots, so folder_ is filled when they start. The
    // password given here is the one typed later to break off the study screen.
    void initTestCase() { folder_ = shelltest::enterNewDataFolder(environment.root, true, "secret"); }

    void theBackgroundIsAPaleBlueTextureOfItsOwnSize() {
        const QImage& picture = torv::ui::backgroundPicture();
        QCOMPARE(picture.size(), QSize(1280, 1040));
        // 24 bits a pixel means three colour bytes and no alpha channel.
        QCOMPARE(picture.depth(), 24);
        const QColor a = picture.pixelColor(100, 100), b = picture.pixelColor(900, 700);
        QVERIFY(a.blue() >= a.red() && a.blue() >= 240);
        QVERIFY(a != b);  // a texture, not a flat colour
        // Stretched once and kept.
        const QPixmap& first = torv::ui::stretchedBackground(QSize(800, 800));
        QCOMPARE(first.size(), QSize(800, 800));
        // Equal cache keys mean the second call handed back the same pixmap data. A picture
        // stretched again would carry a new key even with identical pixels.
        QCOMPARE(torv::ui::stretchedBackground(QSize(800, 800)).cacheKey(), first.cacheKey());
    }

    void titleScreenClosesOnTheReleaseOfTheLeftButtonOnly() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        // Starts false, so the test also fails if the callback does not get as far as sampling the
        // screen.
        bool stayed = false;
        driveNextScreen(screens, [&](QWidget* screen) {
            QCOMPARE(child<QLabel>(screen, "upper")->text(), QStringLiteral("D.T.M."));
            QCOMPARE(child<QLabel>(screen, "upper")->geometry(), QRect(0, 0, 800, 667));
            // Font heights are given in 480ths of the screen height: 48 * 800 / 480 = 80 pixels.
            // The next one is 26 in whole numbers, and the 1 added there gives 27, the rounded
            // value.
            QCOMPARE(child<QLabel>(screen, "upper")->font().pixelSize(), 48 * 800 / 480);
            QCOMPARE(child<QLabel>(screen, "lower")->font().pixelSize(), 16 * 800 / 480 + 1);  // 26.7
            // None of the next four may close the screen: a left press, a right release, Enter,
            // and a close request from the window itself.
            QTest::mousePress(screen, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseRelease(screen, Qt::RightButton, {}, QPoint(10, 10));
            pressKey(screen, Qt::Key_Return);
            screen->close();
            // Sampled just before the release that does close the screen; afterwards this could no
            // longer be told apart from a screen closed too early.
            stayed = screen->isVisible();
            leftRelease(screen);
        });
        QCOMPARE(screens.titleScreen("D.T.M.", ""), ScreenResult::Ok);
        QVERIFY(stayed);
    }

    void instructionScreenClosesOnEnterAndShowsTheListsTitle() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        driveNextScreen(screens, [&](QWidget* screen) {
            // The heading comes from the word list given to beginSection, not from the argument of
            // instructionScreen, which carries the body.
            QCOMPARE(child<QLabel>(screen, "title")->text(), QStringLiteral("text 1"));
            QVERIFY(child<QLabel>(screen, "title")->font().underline());
            QVERIFY(!child<QLabel>(screen, "body")->font().underline());
            // The body reaches 100 + 700 = 800, the bottom of the screen, and 13 + 775 = 788
            // across, which leaves 12 columns free on the right.
            QCOMPARE(child<QLabel>(screen, "body")->geometry(), QRect(13, 100, 775, 700));
            // Space must be ignored. Visibility is checked before Enter is sent, since Enter ends
            // the screen.
            pressKey(screen, Qt::Key_Space);
            QVERIFY(screen->isVisible());
            pressKey(screen, Qt::Key_Return);
        });
        QCOMPARE(screens.instructionScreen("Body"), ScreenResult::Ok);
    }

    void studyScreenShowsEveryStepWithTheCursorHiddenAndRestored() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        torv::StudyModel model(list_);
        std::vector<int> steps;
        std::vector<int> firstY;
        std::vector<QRegion> painted;  // what the screen painted before each step was told
        QRegion paintedSinceStep;
        bool hidden = false;
        // Regions add up until a step is told, so several partial paints within one step count as
        // one area.
        PaintWatch watch([&](const QRegion& r) { paintedSinceStep += r; });
        driveNextScreen(screens, [&](QWidget* screen) {
            // The cast is unchecked and relies on studyScreen, called below, opening a
            // StudyScreen.
            auto* study = static_cast<torv::ui::StudyScreen*>(screen);
            // The filter has to be in place before the first frame is painted, or painted[0] would
            // miss part of the full screen expected below.
            screen->installEventFilter(&watch);
            // Read while the screen is open, because the override must be gone again once it ends.
            // overrideCursor returns null when none is set, hence the test before shape().
            hidden = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor;
            // The signal arrives after this callback has returned, so screen is captured by value;
            // the vectors live in the test function and may be captured by reference. With screen
            // as the context object the connection ends when the screen is destroyed.
            QObject::connect(study, &torv::ui::StudyScreen::stepShown, screen, [&, screen](int step, double) {
                steps.push_back(step);
                firstY.push_back(child<QLabel>(screen, "first")->y());
                // Stored first and cleared after, so painted[k] holds what was painted between the
                // signals of step k - 1 and step k.
                painted.push_back(paintedSinceStep);
                paintedSinceStep = QRegion();
            });
        });
        QCOMPARE(screens.studyScreen(model), ScreenResult::Ok);
        QVERIFY(hidden);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Step 0 is told once its first frame is out, then steps 1..3; row 1
        // one row lower: 800 less two margins of 17 split in two rows gives
        // y = 17 + 383.
        QCOMPARE(steps, (std::vector<int>{0, 1, 2, 3}));
        // Each row takes two steps, so its first word keeps its height for both: 17 for steps 0
        // and 1, 400 for steps 2 and 3.
        QCOMPARE(firstY, (std::vector<int>{17, 17, 400, 400}));
        QCOMPARE(model.cursor(), 0);
        // The first frame is the whole screen; a step repaints its words only.
        QCOMPARE(painted[0].boundingRect(), QRect(0, 0, 800, 800));
        // The rectangles of a QRegion don't overlap, so their areas add up exactly. A bounding
        // rectangle would also count the unpainted space between two words.
        auto area = [](const QRegion& r) {
            int a = 0;
            for (const QRect& rect : r) a += rect.width() * rect.height();
            return a;
        };
        // Starts at 1 because entry 0 is the full first frame. The limit is a quarter of the
        // screen, 160000 pixels.
        for (std::size_t k = 1; k < painted.size(); ++k)
            QVERIFY2(area(painted[k]) < 800 * 800 / 4, qPrintable(QString::number(k)));
        // Step 3 puts the second word of row 1 up at 3/5 of the width, 4/5
        // wide (cut at the edge) and 40/480 of 783 high.
        QVERIFY((QRegion(480, 400, 320, 65) - painted[3]).isEmpty());
        QVERIFY(!painted[3].contains(QPoint(200, 420)));  // the first word stayed
    }

    void studyScreenBreaksOffWithThePasswordAndShowsTheCursorAgain() {
        torv::WordList slow = list_;
        // Five seconds a step leave time for Escape and the password dialog before the screen
        // could run to its end.
        slow.displayMs = 5000;
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(slow);
        torv::StudyModel model(slow);
        ModalDriver driver;
        // Starts true, so the check below fails if the dialog handler does not run.
        bool cursorDuringPrompt = true;
        driveNextScreen(screens, [&](QWidget* screen) {
            // Registered before Escape is sent, because the dialog is modal and must be answered
            // while the screen is still waiting for it.
            driver.onDialog<torv::ui::ScreenPasswordDialog>([&](torv::ui::ScreenPasswordDialog* d) {
                cursorDuringPrompt = QApplication::overrideCursor() != nullptr;
                // 1008 is the object name of the password field, and the text is the password the
                // data folder was created with.
                d->findChild<QLineEdit*>(QStringLiteral("1008"))->setText(QStringLiteral("secret"));
                shelltest::clickButton(d, QStringLiteral("OK"));
            });
            pressKey(screen, Qt::Key_Escape);
        });
        QCOMPARE(screens.studyScreen(model), ScreenResult::BrokenOff);
        QVERIFY(!cursorDuringPrompt);
        // Override cursors form a stack in QApplication, so one left behind on the way out through
        // the password would keep the pointer hidden in the whole application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void pairedAssociatesRecordsCorrectAndTypedAnswers() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        torv::PairedAssociatesModel model(list_);
        driveNextScreen(screens, [&](QWidget* screen) {
            // Keyboard focus belongs to the active window; without this wait focusWidget could be
            // null or the keys could go astray.
            QVERIFY(QTest::qWaitForWindowActive(screen));
            auto* answer = child<QLineEdit>(screen, "answer");
            QCOMPARE(child<QLineEdit>(screen, "stimulus")->text(), QStringLiteral("APPLE"));
            QCOMPARE(child<QLineEdit>(screen, "expected")->text(), QStringLiteral("RIVER"));
            // V(230) + V(45) + V(45) + V(55) at 800: 383 + 75 + 75 + 92.
            QCOMPARE(child<QPushButton>(screen, "correct")->geometry(), QRect(138, 625, 213, 67 + 17));
            // Sent to the widget that has the focus, outside the answer box. There the letter is a
            // command: it unlocks the box and moves the focus into it.
            pressKey(screen->focusWidget(), Qt::Key_I, QStringLiteral("i"));
            QCOMPARE(QApplication::focusWidget(), answer);
            QVERIFY(!answer->isReadOnly());
            // Both letters are commands outside the box, so typing them here proves that the box
            // keeps them as text. It also turns them into capitals.
            QTest::keyClicks(answer, QStringLiteral("ci"));  // letters inside the box
            QCOMPARE(answer->text(), QStringLiteral("CI"));
            QTest::keyClick(answer, Qt::Key_Return);          // Next, the default button
            // Next has stored the typed answer and moved on to the second pair. The box must be
            // locked and without focus again, or the next letter would be typed instead of taken
            // as a command.
            QCOMPARE(child<QLineEdit>(screen, "stimulus")->text(), QStringLiteral("HORSE"));
            QVERIFY(answer->isReadOnly());
            QVERIFY(QApplication::focusWidget() != answer);
            pressKey(QApplication::focusWidget(), Qt::Key_C, QStringLiteral("c"));
        });
        QCOMPARE(screens.pairedAssociates(model), ScreenResult::Ok);
        // The typed answer is kept as shown in the box, while C records the expected word of the
        // pair, here LAMP for HORSE. The second answer was the last, so the screen ended by
        // itself.
        QCOMPARE(model.responses(), (std::vector<std::string>{"CI", "LAMP"}));
    }

    void freeRecallTalliesTypedWordsAndListInput() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        torv::FreeRecallModel model(list_);
        ModalDriver driver;
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowActive(screen));
            auto* entry = child<QLineEdit>(screen, "entry");
            auto* add = child<QPushButton>(screen, "add");
            auto* first = child<torv::ui::RecallListCtrl>(screen, "firstMembers");
            QCOMPARE(first->geometry(), QRect(13, 83, 375, 450));
            // The columns take 270 + 100 = 370 of the 375 pixels of the list's width.
            QCOMPARE(first->columnWidth(0), 275 - 5);
            QCOMPARE(first->columnWidth(1), 100);
            QCOMPARE(first->topLevelItemCount(), 2);
            // Add stays disabled while the box is empty, so an empty word can't be entered.
            QVERIFY(!add->isEnabled());
            QCOMPARE(entry->maxLength(), 29);
            QTest::keyClicks(entry, QStringLiteral("apple"));
            QCOMPARE(entry->text(), QStringLiteral("APPLE"));
            QTest::keyClick(entry, Qt::Key_Return);  // Add is the default button
            // The word typed in small letters was capitalised and so matched the target APPLE.
            // Column 1 holds the count.
            QCOMPARE(first->topLevelItem(0)->text(1), QStringLiteral("1"));
            // The box is emptied after a word is added, so the next one does not run on from it.
            QVERIFY(entry->text().isEmpty());
            // TREE is in neither target list, so it must get a row of its own among the
            // intrusions.
            QTest::keyClicks(entry, QStringLiteral("tree"));
            QTest::keyClick(entry, Qt::Key_Return);
            auto* intrusions = child<torv::ui::RecallListCtrl>(screen, "intrusions");
            QCOMPARE(intrusions->topLevelItemCount(), 1);
            QCOMPARE(intrusions->topLevelItem(0)->text(0), QStringLiteral("TREE"));
            // Backspace on the selected intrusion at count 1 removes it.
            QTest::mouseClick(intrusions->viewport(), Qt::RightButton, {},
                              intrusions->visualItemRect(intrusions->topLevelItem(0)).center());
            // The right click takes the count from 1 down to 0, and an intrusion at 0 loses its
            // row. Target words keep theirs, as HORSE does before it is named.
            QCOMPARE(intrusions->topLevelItemCount(), 0);
            // A left double click on HORSE counts twice.
            const QPoint horse = first->visualItemRect(first->topLevelItem(1)).center();
            // A double click reaches the list as a click followed by a double-click event, so both
            // are sent; together they must add 2.
            QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, horse);
            QTest::mouseDClick(first->viewport(), Qt::LeftButton, {}, horse);
            QCOMPARE(first->topLevelItem(1)->text(1), QStringLiteral("2"));
            // Done with a word left in the box asks whether to add it.
            QTest::keyClicks(entry, QStringLiteral("lamp"));
            // The answer is set up before Done is clicked, because the question is modal and
            // click() would otherwise wait for it.
            driver.onMessage(QStringLiteral("Yes"));
            child<QPushButton>(screen, "done")->click();
        });
        QCOMPARE(screens.freeRecall(model), ScreenResult::Ok);
        // One message in all: words added with Enter raise no question, only the one left over at
        // Done does.
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QCOMPARE(driver.messages[0].caption, QStringLiteral("Add Word?"));
        // For this list of two pairs the slots hold the first members at 0 and 1, the second
        // members from 2 to 3, and intrusions from 4 on.
        const auto& tally = model.tallySlots();
        QCOMPARE(int(tally[0].timesNamed), 1);  // APPLE
        QCOMPARE(int(tally[1].timesNamed), 2);  // HORSE
        QCOMPARE(int(tally[3].timesNamed), 1);  // LAMP, added at Done
        QCOMPARE(int(tally[4].timesNamed), 0);  // no intrusion left
    }

    void effortQuestionStartsOnYesAndEscapeLeavesItUnanswered() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        {
            // This half has a model of its own, so breaking off can't affect the answer checked in
            // the second half.
            torv::EffortModel model(list_, false);
            driveNextScreen(screens, [&](QWidget* screen) {
                QVERIFY(QTest::qWaitForWindowActive(screen));
                QCOMPARE(QApplication::focusWidget(), child<QPushButton>(screen, "yes"));
                QCOMPARE(child<QPushButton>(screen, "no")->geometry(), QRect(425, 500, 250, 83));
                // No dialog handler is set up, so Escape has to end this screen without asking for
                // a password, unlike the study screen.
                pressKey(screen, Qt::Key_Escape);
            });
            QCOMPARE(screens.effortQuestion(model), ScreenResult::BrokenOff);
            // 0 stands for no answer. It must stay so although Yes had the focus when Escape came.
            QCOMPARE(model.answer(), 0);
        }
        torv::EffortModel model(list_, false);
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowActive(screen));
            // Tab moves the focus from Yes to No and Space presses the focused button, which gives
            // answer 2 below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        });
        QCOMPARE(screens.effortQuestion(model), ScreenResult::Ok);
        QCOMPARE(model.answer(), 2);
    }

    // The instruction title of the demonstration content (bold, 32/480 of the
    // screen): between the letters and the underline one row at least is clear.
    void anUnderlinedTitleLeavesAGapBelowItsLetters() {
        torv::WordList list = list_;
        // Entry 1 is the title's font: family, weight 700 for bold, and a height of 32 / 480 of
        // the screen, about 53 pixels at 800.
        list.fonts[1] = {"Liberation Sans", 700, 32};
        // No letter of this title reaches below the baseline, so none can touch the underline and
        // hide the gap being measured.
        list.texts[1] = "Freier Abruf";
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            auto* title = child<QLabel>(screen, "title");
            QVERIFY(title->font().underline());
            // Grabbing from the screen keeps the real background behind the transparent parts. The
            // image is cut to the label, so row 0 is the label's top.
            const QImage shot = screen->grab(title->geometry()).toImage();
            // Per row: how many pixels are dark, and the columns the text spans.
            std::vector<int> dark(static_cast<std::size_t>(shot.height()));
            // These start outside the image on opposite sides, so a title without dark pixels
            // leaves right below left and fails the check after the loop.
            int left = shot.width(), right = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128) {
                        ++dark[static_cast<std::size_t>(y)];
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            QVERIFY(right > left);
            int line = -1;  // the underline's top row: dark nearly across the text
            // Nine tenths of the text's width must be dark: 270 columns for a text spanning 300.
            // Rows of letters have gaps between the strokes and stay below that. The loop stops at
            // the first such row, so a thick underline is measured from its top.
            for (int y = 0; y < shot.height() && line < 0; ++y)
                if (dark[static_cast<std::size_t>(y)] >= (right - left + 1) * 9 / 10) line = y;
            QVERIFY(line > 0);
            // Walks up from the row above the line over rows without dark pixels and stops at the
            // lowest row of the letters.
            int lettersEnd = line - 1;
            while (lettersEnd >= 0 && dark[static_cast<std::size_t>(lettersEnd)] == 0) --lettersEnd;
            QVERIFY(lettersEnd > 0);             // letters above the line
            // With letters ending at row 60 and the line starting at 62, 62 - 60 - 1 = 1 row is
            // clear and the check passes; a line at 61 leaves 0 and fails.
            QVERIFY2(line - lettersEnd - 1 >= 1,  // and clear rows between them
                     qPrintable(QStringLiteral("letters end at row %1, line starts at %2")
                                    .arg(lettersEnd).arg(line)));
            pressKey(screen, Qt::Key_Return);
        });
        QCOMPARE(screens.instructionScreen("Body"), ScreenResult::Ok);
    }

    // Both target lists keep their selection; the one with the keyboard shows
    // it in the selection colour, the other in the inactive colour.
    void onlyTheListWithTheKeyboardShowsItsSelectionInFullColour() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list_);
        torv::FreeRecallModel model(list_);
        // Set in the model before the screen opens, so the screen has to take both selections
        // over. Different rows keep the two lists from being mistaken for each other.
        model.select(torv::RecallList::FirstMembers, 0);
        model.select(torv::RecallList::SecondMembers, 1);
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowActive(screen));
            auto* first = child<torv::ui::RecallListCtrl>(screen, "firstMembers");
            auto* second = child<torv::ui::RecallListCtrl>(screen, "secondMembers");
            // A point of the selected row right of its short word.
            auto rowColour = [](torv::ui::RecallListCtrl* list, int row) {
                const QRect r = list->visualItemRect(list->topLevelItem(row));
                const QPoint at(list->columnWidth(0) - 4, r.center().y());
                return list->viewport()->grab().toImage().pixelColor(at);
            };
            // Each list has the focus once and lacks it once, so the result does not depend on
            // which one the screen focused at first.
            for (torv::ui::RecallListCtrl* focused : {second, first}) {
                focused->setFocus();
                // Lets the focus change and the updates it causes be handled before the rows are
                // grabbed.
                QCoreApplication::processEvents();
                torv::ui::RecallListCtrl* other = focused == first ? second : first;
                const int focusedRow = focused == first ? 0 : 1, otherRow = focused == first ? 1 : 0;
                const QColor active = focused->palette().color(QPalette::Active, QPalette::Highlight);
                const QColor inactive = other->palette().color(QPalette::Inactive, QPalette::Highlight);
                // If the two highlight colours were within the tolerance of near(), the checks
                // below would pass whichever one a list used.
                QVERIFY(!near(inactive, active));
                QVERIFY2(near(rowColour(focused, focusedRow), active), focused == first ? "first" : "second");
                QVERIFY2(near(rowColour(other, otherRow), inactive), focused == first ? "second" : "first");
            }
            child<QPushButton>(screen, "done")->click();
        });
        QCOMPARE(screens.freeRecall(model), ScreenResult::Ok);
    }

    void waveFilesAreReadFromTheirChunks() {
        // RIFF header, a chunk to skip, "fmt " (PCM, 1 channel, 8000 Hz, 16 bits), "data".
        std::vector<unsigned char> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                          'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3, 0,
                                          'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                          0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0,
                                          'd', 'a', 't', 'a', 6, 0, 0, 0, 1, 0, 2, 0, 3, 0};
        // The skipped chunk has size 3 and one padding byte, since RIFF chunks start at even
        // offsets; without counting that byte the search would miss "fmt ". The size in the RIFF
        // header is 0 here and must not matter.
        auto sound = torv::ui::parseWav(wav);
        QVERIFY(sound.has_value());
        QCOMPARE(sound->channels, 1);
        // Stored low byte first: 0x40, 0x1f is 0x1f40, or 8000.
        QCOMPARE(sound->rate, 8000);
        QCOMPARE(sound->bitsPerSample, 16);
        // The size is in bytes: three samples of 2 bytes each.
        QCOMPARE(sound->frames.size(), std::size_t(6));
        // Cut short inside the data: what is there, in whole frames.
        wav.resize(wav.size() - 1);
        // The data chunk still claims 6 bytes but 5 are left. A frame takes 2 bytes, so 4 are kept
        // and the odd one is dropped.
        QCOMPARE(torv::ui::parseWav(wav)->frames.size(), std::size_t(4));
        std::vector<unsigned char> compressed = wav;
        // Offset 32 is the format tag: 12 bytes of RIFF header, 12 of the skipped chunk with its
        // padding, and 8 of the "fmt " header. The shortened file has just been parsed, so the tag
        // alone makes this one fail.
        compressed[32] = 2;  // ADPCM
        QVERIFY(!torv::ui::parseWav(compressed).has_value());
        QVERIFY(!torv::ui::parseWav({'R', 'I', 'F', 'F'}).has_value());
        // The demonstration sounds are readable.
        for (const char* name : {"Right.wav", "Wrong.wav"}) {
            auto bytes = torv::readWholeFile(std::string(TORV_TEST_CONTENT_DIR "/../../content/Sound/") + name);
            QVERIFY(bytes.has_value());
            QVERIFY(torv::ui::parseWav(*bytes).has_value());
        }
    }

    // Each request cuts the one before; a machine without a sound card (the
    // test machines) stays silent and the player still ends cleanly.
    void soundsPlayFromTheDataFolderWithOrWithoutACard() {
        torv::ui::QtSound sound(TORV_TEST_CONTENT_DIR "/../../content");
        // Starts with Wrong at 0 and alternates without waiting, so a request can arrive while the
        // one before it is still playing.
        for (int i = 0; i < 20; ++i) sound.play(i % 2 ? torv::SoundCue::Right : torv::SoundCue::Wrong);
        // Requests are counted whether or not a card could play them, so the total holds on a
        // silent machine too.
        QCOMPARE(sound.requests(), std::uint64_t(20));
    }

    void backdropCoversTheScreenAndOwnsTheTimingBox() {
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.showBackdrop();
        QVERIFY(screens.backdrop()->isVisible());
        QCOMPARE(screens.backdrop()->geometry(), QRect(0, 0, 800, 800));
        ModalDriver driver;
        QWidget* owner = nullptr;
        // The first function picks the window to act on and the second answers it. Both are
        // registered before information() opens its modal box.
        driver.on([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&](QWidget* w) {
                      // The parent is read while the box is open and compared after information()
                      // has returned.
                      owner = w->parentWidget();
                      shelltest::clickButton(w, QStringLiteral("OK"));
                  });
        screens.information("Time Now: 2:55 PM", "Timing Information");
        QCOMPARE(owner, static_cast<QWidget*>(screens.backdrop()));
        // A close request must leave the backdrop up; hideBackdrop below is what takes it down.
        screens.backdrop()->close();
        QVERIFY(screens.backdrop()->isVisible());
        screens.hideBackdrop();
        QVERIFY(!screens.backdrop()->isVisible());
    }
};

QTEST_MAIN(TestScreensTest)
#include "test_test_screens.moc"
