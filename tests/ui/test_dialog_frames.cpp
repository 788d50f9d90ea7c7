// The frames of the dialogs the program opens: each opened the way the
// program opens it, looked at while it is up, and closed.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "../administration/ContentTestSupport.h"
#include "administration/VersionCatalog.h"
#include "administration/ui/DummyNamesDialog.h"
#include "administration/ui/QtScreens.h"
#include "platform/Password.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/ChangePasswordDialog.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/PreferencesDialog.h"
#include "app/ui/QtDialogs.h"
#include "groups/GroupSet.h"
#include "reports/ui/PerQuestionReportDialog.h"
#include "reports/ui/PhysicianReportDialog.h"
#include "reports/ui/ReportBuilderDialog.h"
#include "platform/ui/QtPorts.h"
#include "records/PatientRecord.h"
#include "records/SubtestScores.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace {

// What was seen of a dialog while it was up. The values are copies, since a dialog made by execOf
// is already deleted when whileOpen returns. `opened` stays false if no modal dialog was caught,
// and the other fields then mean nothing. `size` leaves out the window frame, `frame` includes it.
struct Seen {
    bool opened = false;
    QString title;
    Qt::WindowFlags flags;
    QSize size, minimum, maximum;
    QRect frame;
};

// Runs `open`, which shows a modal dialog and returns once it is closed;
// `look` sees the dialog while it is up, then it is rejected.
Seen whileOpen(const std::function<void()>& open, const std::function<void(QWidget*)>& look = {}) {
    Seen seen;
    // open() blocks in the dialog's own event loop, so the look at it has to come from a timer
    // that fires inside that loop. The timer is therefore started before open() is called.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Early ticks can find no dialog yet, or one not yet visible; they do nothing and the next
        // tick, 5 ms later, tries again.
        if (!dialog || !dialog->isVisible()) return;
        // Stopped first, so that no second tick can come in if `look` or reject() runs events.
        timer.stop();
        // Filled by position, so the order here must follow the order of the members of Seen.
        seen = {true,        dialog->windowTitle(),   dialog->windowFlags(), dialog->size(),
                dialog->minimumSize(), dialog->maximumSize(), dialog->frameGeometry()};
        if (look) look(dialog);
        // Ends the dialog's event loop, which lets open() return.
        dialog->reject();
    });
    timer.start();
    open();
    return seen;
}

// Turns a function that makes a dialog into one that makes it, runs it modally and deletes it.
// Nothing is built until the returned function is called, so a table of these holds no live
// dialogs. D has to be named by the caller, because it can't be deduced from a lambda.
template <class D>
std::function<void()> execOf(std::function<D*()> make) {
    return [make] {
        std::unique_ptr<D> dialog(make());
        dialog->exec();
    };
}

// click() returns only when the slots behind OK are done, including any message box they run.
void pressOk(QWidget* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

}  // namespace

// Both tests use the real QtUi, so real message boxes open and can be measured. ScriptedUi serves
// only the storing of the password that the dialogs start from.
class TestDialogFrames : public QObject {
    Q_OBJECT
private slots:
    void everyDialogHasACloseButtonOnlyAndAFixedSize() {
        torv::testing::TempDir dir;
        torv::testing::ScriptedUi scripted;
        QVERIFY(torv::StorePassword(dir.folder(), "Secret", &scripted));
        torv::testing::MemorySettings settings;
        torv::VersionCatalog catalog(std::string(TORV_TEST_CONTENT_DIR) + "/", &settings);
        torv::ui::QtUi ui;
        torv::ui::QtDialogs dialogs(ui);
        torv::testing::FixedClock clock;
        torv::ui::QtScreens screens(dir.folder(), &ui, &clock, [] { return nullptr; });
        torv::PatientRecord patient;
        torv::SubtestScores scores;
        int qwlType = 0;
        int version = 0;

        struct Row {
            // Goes into the failure text, since all rows share the same checks; it isn't compared
            // with the window title. A failing check ends the test, so the rows after it are not
            // tried.
            const char* name;
            std::function<void()> open;
            bool onTop;  // over the full-screen test windows
        };
        torv::PhysicianReportModel physician;
        torv::GroupSets groupSets(catalog);
        torv::ReportBuilderModel builder(groupSets);
        torv::Env env;
        env.dataFolder = dir.folder();
        env.ui = &ui;
        torv::PerQuestionReportModel perQuestion(torv::SectionContext{env, &catalog});
        // The openers capture by reference and run only in the loop below, so every object they
        // use has to be declared above and outlive the table. Dialogs reached through `ui`,
        // `dialogs` or `screens` are opened by calling those; the others are built here and run by
        // execOf.
        const Row rows[] = {
            {"Password", execOf<QDialog>([&] {
                 return new torv::ui::PasswordDialog(QStringLiteral("Please enter your password:"),
                                                     dir.folder(), ui);
             }), false},
            {"Change Password",
             execOf<QDialog>([&] { return new torv::ui::ChangePasswordDialog(dir.folder(), ui); }), false},
            {"error box",
             [&] { ui.message("Please enter a last name.", "Error!", torv::Icon::Error, torv::Buttons::Ok); },
             false},
            {"question box",
             [&] { ui.message("Delete?", "TORV", torv::Icon::Question, torv::Buttons::YesNo); }, false},
            {"Patient Details",
             [&] { dialogs.editPatient(patient, torv::PatientDialogMode::New); }, false},
            {"QWL Scores", [&] { dialogs.editQwlScores(scores, qwlType); }, false},
            {"Choose Version", [&] { dialogs.chooseVersion(catalog, version); }, false},
            {"Preferences", execOf<QDialog>([&] {
                 return new torv::ui::PreferencesDialog(settings, dir.path(), ui);
             }), false},
            {"About", execOf<QDialog>([] { return new torv::ui::AboutDialog; }), false},
            {"Physician Report", execOf<QDialog>([&] {
                 return new torv::ui::PhysicianReportDialog(
                     physician, {"TORV Administered 3/3/2021 09:36"},
                     [](int) { return torv::PhysicianEnabling{true, true}; }, ui);
             }), false},
            {"Report Builder", execOf<QDialog>([&] {
                 return new torv::ui::ReportBuilderDialog(builder, ui, dir.folder());
             }), false},
            {"Per-Question Report",
             execOf<QDialog>([&] { return new torv::ui::PerQuestionReportDialog(perQuestion); }), false},
            {"Dummy Names",
             execOf<QDialog>([&] { return new torv::ui::DummyNamesDialog(catalog, ui); }), false},
            {"examiner's Password", [&] { screens.askPassword("Examiner password:"); }, true},
            {"Timing Information",
             [&] { screens.information("Time Now: 10:27 PM", "Timing Information"); }, true},
            {"Add Word?", [&] { screens.question("Add the word?", "Add Word?"); }, true},
        };
        for (const Row& row : rows) {
            const Seen seen = whileOpen(row.open);
            QVERIFY2(seen.opened, row.name);
            const Qt::WindowFlags f = seen.flags;
            // The window type is a value under a mask, not a single bit. Qt::Tool (0xb) contains
            // the bits of Qt::Dialog (0x3), so testFlag(Qt::Dialog) would let a tool window pass.
            QVERIFY2((f & Qt::WindowType_Mask) == Qt::Dialog, row.name);
            QVERIFY2(f.testFlag(Qt::CustomizeWindowHint), row.name);  // no platform buttons added
            QVERIFY2(f.testFlag(Qt::WindowTitleHint) && f.testFlag(Qt::WindowCloseButtonHint), row.name);
            QVERIFY2(!f.testFlag(Qt::WindowMinimizeButtonHint), row.name);
            QVERIFY2(!f.testFlag(Qt::WindowMaximizeButtonHint), row.name);
            QVERIFY2(!f.testFlag(Qt::WindowContextHelpButtonHint), row.name);
            // Compared for equality, so an ordinary dialog that stays on top fails as well as a
            // test-screen dialog that doesn't.
            QVERIFY2(f.testFlag(Qt::WindowStaysOnTopHint) == row.onTop, row.name);
            // A fixed size means equal minimum and maximum, with the dialog actually at that size.
            // One that merely opened at 400x300 would still have Qt's default maximum of 16777215
            // each way and fail.
            QVERIFY2(seen.minimum == seen.maximum && seen.size == seen.minimum,
                     qPrintable(QStringLiteral("%1: %2x%3, min %4x%5, max %6x%7")
                                    .arg(QLatin1String(row.name))
                                    .arg(seen.size.width()).arg(seen.size.height())
                                    .arg(seen.minimum.width()).arg(seen.minimum.height())
                                    .arg(seen.maximum.width()).arg(seen.maximum.height())));
        }
        QVERIFY(scripted.messages.empty());
    }

    // "Incorrect Password." leaves the field it asks about in view: below the
    // dialog, or above it where the screen has no room below.
    void theIncorrectPasswordBoxLeavesThePasswordDialogUncovered() {
        torv::testing::TempDir dir;
        torv::testing::ScriptedUi scripted;
        QVERIFY(torv::StorePassword(dir.folder(), "Secret", &scripted));
        torv::ui::QtUi ui;
        // The available area leaves out task bars and the like, where a box would be hidden.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const bool nearBottom : {false, true}) {
            torv::ui::PasswordDialog dialog(QStringLiteral("Please enter your password:"), dir.folder(), ui);
            dialog.setWindowModality(Qt::ApplicationModal);  // as exec() makes it
            // show() returns at once where exec() would block, so the test can move the dialog and
            // press its button itself.
            dialog.show();
            // Where a box centred on the dialog would cover it.
            const int y = nearBottom ? screen.bottom() - dialog.frameGeometry().height() - 10
                                     : screen.center().y() - dialog.height() / 2;
            dialog.move(screen.center().x() - dialog.width() / 2, y);
            // The frame is read after this wait, since its final place and borders are known only
            // once the window is on screen.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.findChild<QLineEdit*>(QStringLiteral("1008"))->setText(QStringLiteral("wrong"));
            const QRect owner = dialog.frameGeometry();
            // The password dialog is modal too, but the click opens the box before the timer can
            // fire, so the active modal widget is then the box.
            Seen box = whileOpen([&] { pressOk(&dialog); });
            QVERIFY(box.opened);
            QCOMPARE(box.title, QStringLiteral("Error"));
            QVERIFY2(!box.frame.intersects(owner), nearBottom ? "above" : "below");
            // bottom() is the last row inside a rectangle, so strict comparison means no row is
            // shared: a box ending at 918 over a dialog starting at 919 passes.
            if (nearBottom) QVERIFY(box.frame.bottom() < owner.top());
            else QVERIFY(box.frame.top() > owner.bottom());
            // Being clear of the dialog isn't enough; the box must not get there by running off
            // the screen.
            QVERIFY(screen.contains(box.frame));
            // Centred on the dialog, within a pixel of rounding.
            QVERIFY(std::abs(box.frame.center().x() - owner.center().x()) <= 1);
            dialog.reject();
        }
    }
};

QTEST_MAIN(TestDialogFrames)
#include "test_dialog_frames.moc"
