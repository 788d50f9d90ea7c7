// The recognition trial screen driven with the input a patient gives: both
// Shift keys by their native codes, a held key, the keys that never answer,
// a press on a word button, and Escape with a cancelled, a wrong and then the
// right password.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ScreenTestSupport.h"
#include "administration/TrialModel.h"
#include "administration/ui/ScreenPasswordDialog.h"
#include "administration/ui/ShiftKeys.h"
#include "administration/ui/TestScreenDialog.h"
#include "administration/ui/TrialScreen.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"

using namespace screentest;
using shelltest::ModalDriver;
using torv::ButtonColour;
using torv::Side;
using torv::SoundCue;
using torv::ui::QtScreens;
using torv::ui::TrialScreen;
using torv::ui::WordButton;

// A static object, so it is built before main and therefore before QTEST_MAIN creates the
// application. Its root is where the tests put their data folders.
static shelltest::PrivateEnvironment environment(false);

namespace {

// Builds two entries per item, in the order the model's position numbers count them: position p
// takes item p / 2 and the half p % 2. For p = 3 that is items[1] with word[1] and word[3]. It
// trusts itemCount, so items must hold at least that many entries.
std::vector<torv::TrialTexts> textsOf(const torv::WordList& list) {
    std::vector<torv::TrialTexts> texts;
    for (int p = 0; p < 2 * list.itemCount; ++p) {
        const auto& item = list.items[static_cast<std::size_t>(p / 2)];
        texts.push_back({item.word[p % 2], item.word[2 + p % 2]});
    }
    return texts;
}

// The cast is unchecked: the widget passed in must be the trial screen, not a dialog opened over
// it.
WordButton* wordButton(QWidget* screen, Side side) {
    return static_cast<TrialScreen*>(screen)->button(side);
}

// Both helpers send the same Qt key, Key_Shift; only the scan code and the keysym differ between
// right and left. With repeat set, the press is sent as that of a held key.
void rightShift(QWidget* s, bool repeat = false) { sendKey(s, QEvent::KeyPress, Qt::Key_Shift, 62, 0xffe2, repeat); }
void leftShift(QWidget* s, bool repeat = false) { sendKey(s, QEvent::KeyPress, Qt::Key_Shift, 50, 0xffe1, repeat); }

// Queues the answer and returns. It must be called before the Escape that opens the prompt,
// because the prompt is modal and sendKey comes back only after it has been dealt with.
void answerPassword(ModalDriver& driver, const QString& password) {
    shelltest::answerPassword<torv::ui::ScreenPasswordDialog>(driver, password);
}

void cancelPassword(ModalDriver& driver) {
    driver.onDialog<torv::ui::ScreenPasswordDialog>(
        [](torv::ui::ScreenPasswordDialog* d) { shelltest::clickButton(d, QStringLiteral("Cancel")); });
}

// Waits for the trial's frame to be out: input before it answers nothing.
bool waitForOnset(torv::TrialModel& model) {
    // qWaitFor keeps the event loop running, so painting and timers go on while it waits. After
    // 3000 ms it gives up and returns false, which the caller's QVERIFY reports.
    return QTest::qWaitFor([&] { return !model.onsetPending(); }, 3000);
}

// Waits for the feedback pause to end (the cursor moves on).
bool waitForTrial(torv::TrialModel& model, int cursor) {
    return QTest::qWaitFor([&] { return model.cursor() == cursor && !model.feedbackPending(); }, 3000);
}

}  // namespace

// Each screen test builds its own model, responses and QtScreens; only the members below are
// shared. QtTest calls the private slots in the order they are declared.
class TrialScreenTest : public QObject {
    Q_OBJECT
private:
    // Set once by initTestCase and used by the tests that leave the password file alone; its
    // password is "secret".
    std::string folder_;
    torv::testing::ScriptedUi ui_;
    torv::testing::FixedClock clock_;

private slots:
    void initTestCase() { folder_ = shelltest::enterNewDataFolder(environment.root, true, "secret"); }

    // The event built from each row always carries Key_Shift, so the last two rows show that the
    // Qt key alone does not pick a side.
    void shiftKeysAreToldApartByTheirNativeCodesOnly_data() {
        QTest::addColumn<uint>("scanCode");
        QTest::addColumn<uint>("virtualKey");
        QTest::addColumn<int>("side");  // 0 left, 1 right, -1 none
        QTest::newRow("left keysym") << 50u << 0xffe1u << 0;
        QTest::newRow("right keysym") << 62u << 0xffe2u << 1;
        QTest::newRow("synthetic, no native code") << 0u << 0u << -1;
        QTest::newRow("another keysym") << 37u << 0xffe3u << -1;
    }
    void shiftKeysAreToldApartByTheirNativeCodesOnly() {
        QFETCH(uint, scanCode);
        QFETCH(uint, virtualKey);
        QFETCH(int, side);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, scanCode, virtualKey, 0);
        const auto got = torv::ui::shiftSide(event);
        // Folds the optional into the table's int so that one comparison covers all rows: empty
        // gives -1, Left gives 0, anything else gives 1.
        QCOMPARE(got.has_value() ? (*got == Side::Left ? 0 : 1) : -1, side);
        // A release never answers.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, scanCode, virtualKey, 0);
        QVERIFY(!torv::ui::shiftSide(release).has_value());
    }

    void trialsAreAnsweredByShiftDownAndWordPressOnlyAndEscapeNeedsThePassword() {
        const torv::WordList list = wordList();
        RecordingSound sound;
        // The model writes its answers into this vector, so the script can read them while the
        // screen is up. 2 means not answered yet, 0 right and 1 wrong.
        std::vector<unsigned char> responses(4, 2);
        torv::TrialModel model(list, textsOf(list), {0, 1, 2, 3}, responses, &sound, false);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        ModalDriver driver;
        // A failed check inside the lambda returns from the lambda only, not from the test. This
        // flag, set just before the last key, shows afterwards that the script got that far.
        bool scripted = false;
        // The script has to be registered first, since trialScreen further down returns only when
        // the screen has closed.
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            QVERIFY(waitForOnset(model));
            // Previous and Next belong to fast mode.
            QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("previous"))->isVisible());
            QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("next"))->isVisible());
            QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("instruction"))->text(), QStringLiteral("text 6"));

            // Trial 0: APPLE against its foil CHAIR, the answer on the right.
            QCOMPARE(wordButton(screen, Side::Right)->word(), QStringLiteral("APPLE"));
            QCOMPARE(wordButton(screen, Side::Left)->word(), QStringLiteral("CHAIR"));
            sendKey(screen, QEvent::KeyPress, Qt::Key_Shift, 0, 0);  // no native code
            QCOMPARE(responses[0], 2);
            rightShift(screen);
            QCOMPARE(responses[0], 0);
            QCOMPARE(wordButton(screen, Side::Right)->colour(), ButtonColour::Green);
            QCOMPARE(wordButton(screen, Side::Left)->colour(), ButtonColour::White);
            // Left holds the foil here, so an accepted press would turn the 0 into a 1.
            leftShift(screen);  // in the feedback pause
            QCOMPARE(responses[0], 0);
            QVERIFY(waitForTrial(model, 1));

            // Trial 1: RIVER on the left. A held key and the dialog keys do nothing.
            QCOMPARE(wordButton(screen, Side::Left)->word(), QStringLiteral("RIVER"));
            // Left is the right answer in this trial, so a held key that was let through would
            // show as a 0 in place of the 2.
            leftShift(screen, true);
            for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Tab}) pressKey(screen, key);
            QCOMPARE(responses[1], 2);
            // The one cue so far is from trial 0: ignored input must make no sound either.
            QVERIFY(sound.played.size() == 1);
            leftShift(screen);
            QCOMPARE(responses[1], 0);
            QVERIFY(waitForTrial(model, 2));

            // Trial 2: HORSE on the left; a press on the foil is wrong and shows red.
            QCOMPARE(wordButton(screen, Side::Left)->word(), QStringLiteral("HORSE"));
            WordButton* foil = wordButton(screen, Side::Right);
            // Only the left mouse button counts, and it counts on the way down: no release is ever
            // sent, yet the answer is recorded.
            QTest::mousePress(foil, Qt::RightButton, {}, foil->rect().center());
            QCOMPARE(responses[2], 2);
            QTest::mousePress(foil, Qt::LeftButton, {}, foil->rect().center());
            QCOMPARE(responses[2], 1);
            // Grabbed during the feedback pause, before the button goes over to the next trial.
            // The pixel in row 3 samples the fill and the one at (0, 0) the black edge.
            const QImage drawn = foil->grab().toImage();
            QCOMPARE(drawn.pixelColor(drawn.width() / 2, 3), QColor(255, 0, 0));
            QCOMPARE(drawn.pixelColor(0, 0), QColor(0, 0, 0));
            QVERIFY(waitForTrial(model, 3));

            // Trial 3: a window close request and a cancelled prompt leave
            // the screen running; a wrong password is told and asked again.
            screen->close();
            QVERIFY(screen->isVisible());
            cancelPassword(driver);
            sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
            QVERIFY(screen->isVisible());
            // Three steps are queued for a single Escape: the wrong password, OK on the message,
            // then the right password at the repeated prompt.
            answerPassword(driver, QStringLiteral("wrong"));
            driver.onMessage(QStringLiteral("OK"));
            answerPassword(driver, QStringLiteral("secret"));
            scripted = true;
            sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
        });
        const torv::ScreenResult result = screens.trialScreen(model);
        screens.endSection();
        QVERIFY(scripted);
        QCOMPARE(result, torv::ScreenResult::BrokenOff);
        // Every queued step must have been used, so a prompt that failed to appear is noticed too.
        QVERIFY(driver.done());
        // The single message belongs to the wrong password; the cancelled prompt before it gave
        // none.
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QCOMPARE(driver.messages[0].text, QStringLiteral("Incorrect Password. Please try again."));
        QVERIFY(driver.unexpected.empty());
        // Trial 3 was broken off before any answer and keeps its 2; for the same reason there are
        // three cues and not four.
        QCOMPARE(responses, (std::vector<unsigned char>{0, 0, 1, 2}));
        QCOMPARE(sound.played,
                 (std::vector<SoundCue>{SoundCue::Right, SoundCue::Right, SoundCue::Wrong}));
    }

    void theLastAnswerClosesTheScreenAfterItsFeedback() {
        torv::WordList list = wordList();
        // itemCount and items are cut together, because textsOf loops by the count. One item gives
        // two texts, matching the two responses and the two positions in the order {1, 0}.
        list.itemCount = 1;
        list.items.resize(1);
        std::vector<unsigned char> responses(2, 2);
        torv::TrialModel model(list, textsOf(list), {1, 0}, responses, nullptr, false);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        driveNextScreen(screens, [&](QWidget* screen) {
            QVERIFY(waitForOnset(model));
            leftShift(screen);   // RIVER on the left: correct
            QVERIFY(waitForTrial(model, 1));
            leftShift(screen);   // APPLE is on the right: wrong
        });
        QCOMPARE(screens.trialScreen(model), torv::ScreenResult::Ok);
        // Responses are stored by position in the list, not by order of showing. The first trial
        // shows position 1 and is right, so [1] becomes 0; the second shows position 0 and is
        // wrong, so [0] becomes 1.
        QCOMPARE(responses, (std::vector<unsigned char>{1, 0}));
    }

    void fastModeShowsPreviousAndNextOnTheGrid() {
        const torv::WordList list = wordList();
        std::vector<unsigned char> responses(4, 2);
        torv::TrialModel model(list, textsOf(list), {0, 1, 2, 3}, responses, nullptr, true);
        QtScreens screens(folder_, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        ModalDriver driver;
        driveNextScreen(screens, [&](QWidget* screen) {
            // The offscreen screen is 800 x 800: H(v) = v * 800 / 640 and
            // V(v) = v * 800 / 480, each rounded on its own.
            QCOMPARE(screen->size(), QSize(800, 800));
            // For example, an x of 30 gives 30 * 800 / 640 = 37.5, rounded to 38, and a height of
            // 50 gives 83.3, rounded to 83.
            QCOMPARE(wordButton(screen, Side::Left)->geometry(), QRect(38, 483, 325, 83));
            QCOMPARE(wordButton(screen, Side::Right)->geometry(), QRect(438, 483, 325, 83));
            QCOMPARE(wordButton(screen, Side::Left)->font().pixelSize(), 24 * 800 / 480);
            auto* next = screen->findChild<QPushButton*>(QStringLiteral("next"));
            auto* previous = screen->findChild<QPushButton*>(QStringLiteral("previous"));
            QVERIFY(next->isVisible() && previous->isVisible());
            QCOMPARE(next->geometry(), QRect(613, 733, 175, 50));
            QCOMPARE(next->text(), QStringLiteral("text 21"));
            // A focused push button would take Space as a click, so the button must not be able to
            // get the focus.
            QCOMPARE(next->focusPolicy(), Qt::NoFocus);
            QVERIFY(waitForOnset(model));
            next->click();  // unanswered: stays
            QCOMPARE(model.cursor(), 0);
            rightShift(screen);
            QVERIFY(waitForTrial(model, 1));
            // Going back takes effect at once, without a pause, and the answered trial shows its
            // green again.
            previous->click();
            QCOMPARE(model.cursor(), 0);
            QCOMPARE(wordButton(screen, Side::Right)->colour(), ButtonColour::Green);
            answerPassword(driver, QStringLiteral("secret"));
            sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
        });
        QCOMPARE(screens.trialScreen(model), torv::ScreenResult::BrokenOff);
    }

    // A password file that cannot be read is a file error with Retry and
    // Cancel, never "Incorrect Password."; Cancel goes back to the screen.
    void anUnreadablePasswordFileIsAFileErrorNotAWrongPassword() {
        // This test deletes the password file, so it works in a folder of its own and leaves the
        // shared one intact.
        const std::string folder = shelltest::enterNewDataFolder(environment.root, true, "secret");
        const torv::WordList list = wordList();
        std::vector<unsigned char> responses(4, 2);
        torv::TrialModel model(list, textsOf(list), {0, 1, 2, 3}, responses, nullptr, false);
        QtScreens screens(folder, &ui_, &clock_, [] { return nullptr; });
        screens.beginSection(list);
        ModalDriver driver;
        // Removed before the screen opens, so the first Escape already finds no file. The name is
        // simply appended, so folder must end in a separator.
        std::remove((folder + "Password.dat").c_str());
        // Noted inside the script and checked after it, so that a failure here does not stop the
        // script before it has closed the screen.
        bool stillOpen = false;
        driveNextScreen(screens, [&](QWidget* screen) {
            // Even the right password must lead to the file error here, as there is nothing to
            // compare it with.
            answerPassword(driver, QStringLiteral("secret"));
            driver.onMessage(QStringLiteral("Cancel"));
            sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
            stillOpen = screen->isVisible();
            // The file is back: the right password now breaks off.
            QVERIFY(torv::StorePassword(folder, "secret", nullptr));
            answerPassword(driver, QStringLiteral("secret"));
            sendKey(screen, QEvent::KeyPress, Qt::Key_Escape, 9, 0xff1b);
        });
        QCOMPARE(screens.trialScreen(model), torv::ScreenResult::BrokenOff);
        QVERIFY(stillOpen);
        // The second Escape, with the file restored, must add no message.
        QCOMPARE(driver.messages.size(), std::size_t(1));
        QVERIFY(driver.messages[0].text.contains(QStringLiteral("Password.dat")));
        QCOMPARE(driver.messages[0].icon, QMessageBox::Warning);
        QVERIFY(driver.unexpected.empty());
    }
};

QTEST_MAIN(TrialScreenTest)
#include "test_trial_screen.moc"
