// The dialogs driven through their widgets, found by control id.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <map>

#include "platform/Password.h"
#include "app/ui/ChangePasswordDialog.h"
#include "platform/ui/PasswordDialog.h"
#include "app/ui/PreferencesDialog.h"
#include "records/PatientRecord.h"
#include "records/Vocabulary.h"
#include "records/ui/PatientDetailsDialog.h"
#include "reports/ui/QwlScoresDialog.h"
#include "support/MemorySettings.h"
#include "support/ScriptedUi.h"
#include "ui/DialogControls.h"
#include "support/TempDir.h"

using torv::testing::ScriptedUi;
using torv::testing::control;

namespace {


// Goes through the real button, so the dialog's own checks run. Messages go to ScriptedUi, which
// records them without blocking, and the outcome can be read as soon as this returns.
void pressOk(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Shown and active, so that focus moves can be seen.
void showActive(QDialog& dialog) {
    // Focus is given only to widgets in the active window, so hasFocus() would be false without
    // the activation and the wait. A failed QVERIFY in here marks the test as failed but returns
    // only from this helper.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

using torv::testing::MemorySettings;

}  // namespace

// Each test fills controls found by their number, presses OK, and compares the messages recorded
// by ScriptedUi, the dialog's result and the data it was given. Most tests press OK twice or check
// a refusal, because a refused OK must leave the caller's data as it was.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function, even one that a failed check ended early, so
    // the German locale set below can't reach the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void patientDetailsOkWithErrorsStaysOpenAndFocusesTheLastFailingControl() {
        torv::PatientRecord record;
        // A marker value: it must survive the refused OK, although a valid first name is typed by
        // then.
        record.firstName = "untouched";
        ScriptedUi ui;
        torv::ui::PatientDetailsDialog dialog(record, torv::PatientDialogMode::New, ui);
        showActive(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Patient Details"));
        QCOMPARE(control<QComboBox>(dialog, "1012")->currentText(), QStringLiteral("MM"));
        QCOMPARE(control<QLineEdit>(dialog, "1014")->text(), QStringLiteral("YYYY"));
        // The subcategory has nothing to offer until a category is chosen.
        QVERIFY(!control<QComboBox>(dialog, "1110")->isEnabled());

        // With only the first name given, the last name and the diagnosis are missing. Both are
        // reported in one message, a line each, and the focus goes to the later of the two, the
        // category box. The untouched MM and YYYY raise no complaint.
        control<QLineEdit>(dialog, "1009")->setText(QStringLiteral("Ada"));
        pressOk(dialog);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text,
                 std::string("Please enter a last name.\nPlease enter a diagnosis.\n"));
        QCOMPARE(ui.messages[0].caption, std::string("Error!"));
        QVERIFY(dialog.isVisible());
        QVERIFY(control<QComboBox>(dialog, "1109")->hasFocus());
        QCOMPARE(record.firstName, std::string("untouched"));

        // The month box is where a bad date sends the examiner.
        control<QLineEdit>(dialog, "1010")->setText(QStringLiteral("Lovel"));
        control<QComboBox>(dialog, "1109")->setCurrentIndex(4);  // Volunteer or student
        control<QComboBox>(dialog, "1110")->setCurrentIndex(0);
        // The month box can be typed into, so a month that isn't in its list is possible. Day 5
        // and year 1960 are fine, which leaves 13 as the only fault.
        control<QComboBox>(dialog, "1012")->setEditText(QStringLiteral("13"));
        control<QLineEdit>(dialog, "1013")->setText(QStringLiteral("5"));
        control<QLineEdit>(dialog, "1014")->setText(QStringLiteral("1960"));
        pressOk(dialog);
        QCOMPARE(ui.messages.size(), std::size_t(2));
        // rfind from position 0 is a test for how the text begins; the rest of the message is left
        // open.
        QVERIFY(ui.messages[1].text.rfind("Date of birth is not valid", 0) == 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(control<QComboBox>(dialog, "1012")->hasFocus());
    }

    void patientDetailsCategoryDrivesSubcategoryAndSpecify() {
        torv::PatientRecord record;
        ScriptedUi ui;
        torv::ui::PatientDetailsDialog dialog(record, torv::PatientDialogMode::New, ui);
        auto* category = control<QComboBox>(dialog, "1109");
        auto* subcategory = control<QComboBox>(dialog, "1110");
        auto* specify = control<QLineEdit>(dialog, "1112");
        QCOMPARE(category->count(), 6);
        // -1 means nothing chosen, which is how a new patient starts.
        QCOMPARE(category->currentIndex(), -1);

        category->setCurrentIndex(2);  // Psychiatric disorder
        QVERIFY(subcategory->isEnabled());
        QCOMPARE(subcategory->count(), 16);
        QVERIFY(!specify->isEnabled());
        // Only the last of the 16 entries, index 15, asks for free text, so the field opens for
        // this choice and not for the category itself.
        subcategory->setCurrentIndex(15);  // Other (please specify)
        QVERIFY(specify->isEnabled());

        // The box is refilled with another category's 19 entries. Since the choice "Other" is gone
        // with the old list, the free text must close again.
        category->setCurrentIndex(1);
        QCOMPARE(subcategory->count(), 19);
        QCOMPARE(subcategory->currentIndex(), -1);  // a category change clears the choice
        QVERIFY(!specify->isEnabled());

        // This category has no subcategories and asks for the text directly, the reverse of the
        // state just checked.
        category->setCurrentIndex(3);  // General medical problem
        QVERIFY(!subcategory->isEnabled());
        QVERIFY(specify->isEnabled());
        control<QLineEdit>(dialog, "1009")->setText(QStringLiteral("Ada"));
        control<QLineEdit>(dialog, "1010")->setText(QStringLiteral("Lovel"));
        specify->setText(QStringLiteral("Diab\u00E8te"));
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(record.diagnosisCategory, 3);
        // A category without subcategories is stored with -1, not with 0, which would be the first
        // entry of a list.
        QCOMPARE(record.diagnosisSubcategory, -1);
        // The record holds one byte per letter: U+00E8 becomes 0xE8.
        QCOMPARE(record.specifyText, std::string("Diab\xE8te"));
        // A date left at its placeholders is accepted and stored as 0.0.
        QCOMPARE(record.dateOfBirth.value(), 0.0);
    }

    void patientDetailsRefusesNamesTheFilesCannotHold() {
        torv::PatientRecord record;
        ScriptedUi ui;
        torv::ui::PatientDetailsDialog dialog(record, torv::PatientDialogMode::New, ui);
        // Cyrillic letters have no place in the one-byte text of the record. The other required
        // fields are filled in properly, so this is the only thing to refuse.
        control<QLineEdit>(dialog, "1009")->setText(QStringLiteral("\u0410\u043D\u043D\u0430"));
        control<QLineEdit>(dialog, "1010")->setText(QStringLiteral("Lovel"));
        control<QComboBox>(dialog, "1109")->setCurrentIndex(5);
        control<QLineEdit>(dialog, "1112")->setText(QStringLiteral("x"));
        pressOk(dialog);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QVERIFY2(ui.messages[0].text.find("cannot be stored") != std::string::npos,
                 ui.messages[0].text.c_str());
        QVERIFY(dialog.result() != int(QDialog::Accepted));
        // The record was empty at the start and stays so: nothing is stored in part.
        QCOMPARE(record.firstName, std::string());
        // Picking the category meanwhile must not have wiped what was typed.
        QCOMPARE(control<QLineEdit>(dialog, "1009")->text(),
                 QStringLiteral("\u0410\u043D\u043D\u0430"));
    }

    void patientDetailsModifyUnderGermanLocaleResavesUnchanged() {
        // Set before the dialog is built, because the month texts are made then. They must be the
        // fixed English ones whatever the locale, or a date of birth saved elsewhere would not be
        // read back.
        QLocale::setDefault(QLocale(QLocale::German));
        torv::PatientRecord record;
        record.firstName = "J\xFCrgen";
        record.lastName = "Wei\xDF";
        record.gender = 1;
        record.education = 3;
        record.diagnosisCategory = 1;
        // Index 18 is the last of category 1's 19 entries, the one that takes free text, so the
        // text field has to open with the record's text in it.
        record.diagnosisSubcategory = 18;  // Other neurological condition (please specify)
        record.specifyText = "Chorea";
        record.qwlType = 0 | torv::kQwlFailMark;
        record.dateOfBirth = torv::OleDateTime::fromParts(1961, 3, 7);  // "Mär" in German
        // The dialog writes into `record` itself, so the values to compare with are copied first.
        const torv::PatientRecord before = record;
        ScriptedUi ui;
        torv::ui::PatientDetailsDialog dialog(record, torv::PatientDialogMode::Modify, ui);
        QCOMPARE(control<QLineEdit>(dialog, "1009")->text(), QStringLiteral("J\u00FCrgen"));
        QCOMPARE(control<QComboBox>(dialog, "1012")->currentText(), QStringLiteral("Mar"));
        QCOMPARE(control<QComboBox>(dialog, "1110")->currentIndex(), 18);
        QVERIFY(control<QLineEdit>(dialog, "1112")->isEnabled());
        pressOk(dialog);
        // Pressing OK on an untouched record must pass every check, which shows that each field is
        // filled in a form the dialog accepts back.
        QVERIFY(ui.messages.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(record.firstName, before.firstName);
        QCOMPARE(record.lastName, before.lastName);
        QCOMPARE(record.dateOfBirth.value(), before.dateOfBirth.value());
        QCOMPARE(record.diagnosisSubcategory, 18);
        QCOMPARE(record.specifyText, before.specifyText);
        QCOMPARE(record.gender, 1);
        QCOMPARE(record.education, 3);
        // The one value that does change: the mark joined to type 0 with | is gone after OK, and
        // the plain type remains.
        QCOMPARE(record.qwlType, 0);
    }

    void qwlScoresRefusalLeavesScoresAndAcceptStores() {
        torv::SubtestScores scores;
        // Shown without needless decimals: 90.0 as "90", 87.25 as "87.25". Scores not set are
        // shown as empty fields, not as zero.
        scores.ir = 90;
        scores.dr = 87.25;
        int qwlType = 1;
        ScriptedUi ui;
        torv::ui::QwlScoresDialog dialog(scores, qwlType, ui);
        QCOMPARE(control<QLineEdit>(dialog, "1067")->text(), QStringLiteral("90"));
        QCOMPARE(control<QLineEdit>(dialog, "1068")->text(), QStringLiteral("87.25"));
        QCOMPARE(control<QLineEdit>(dialog, "1069")->text(), QString());
        QCOMPARE(control<QComboBox>(dialog, "1109")->currentIndex(), 1);

        control<QLineEdit>(dialog, "1067")->setText(QStringLiteral("50"));
        // One good change and one bad: 50 could be stored, but "85%" is not a number. The refusal
        // covers the whole dialog, so `ir` keeps 90 and does not become 50.
        control<QLineEdit>(dialog, "1071")->setText(QStringLiteral("85%"));
        pressOk(dialog);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].caption, std::string("TORV"));
        QCOMPARE(scores.ir, 90.0);
        // Rejected is also the result of a dialog that has not been closed, so this says only that
        // OK was not accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // Blanks around a number are allowed: " 12 " is stored as 12.0. The 50 typed earlier is
        // still in its field and is stored by the same OK.
        control<QLineEdit>(dialog, "1071")->setText(QStringLiteral(" 12 "));
        control<QComboBox>(dialog, "1109")->setCurrentIndex(0);
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(scores.ir, 50.0);
        QCOMPARE(scores.fr, 12.0);
        // The type is the index in the box and reaches the caller's variable through the
        // reference, together with the scores.
        QCOMPARE(qwlType, 0);
    }

    void passwordDialogEmptiesTheFieldAfterAWrongPassword() {
        torv::testing::TempDir dir;
        ScriptedUi ui;
        QVERIFY(torv::StorePassword(dir.folder(), "Secret", &ui));
        torv::ui::PasswordDialog dialog(QStringLiteral("Please enter your password:"), dir.folder(),
                                        ui);
        showActive(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Password"));
        QCOMPARE(control<QLabel>(dialog, "1049")->text(),
                 QStringLiteral("Please enter your password:"));
        auto* field = control<QLineEdit>(dialog, "1008");
        QCOMPARE(field->echoMode(), QLineEdit::Password);

        // Differs from the stored password only in its first letter, so it shows that case counts.
        field->setText(QStringLiteral("secret"));
        pressOk(dialog);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text, std::string("Incorrect Password. Please try again."));
        QCOMPARE(ui.messages[0].caption, std::string("Error"));
        // The wrong entry is cleared while the dialog stays open, so the next try starts from an
        // empty field.
        QCOMPARE(field->text(), QString());
        QVERIFY(dialog.isVisible());

        field->setText(QStringLiteral("Secret"));
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Still the one message from the first try: the right password is accepted without a word.
        QCOMPARE(ui.messages.size(), std::size_t(1));
    }

    void changePasswordKeepsFieldsOnFailureAndStoresOnSuccess() {
        torv::testing::TempDir dir;
        ScriptedUi ui;
        QVERIFY(torv::StorePassword(dir.folder(), "Secret", &ui));
        torv::ui::ChangePasswordDialog dialog(dir.folder(), ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Password"));
        control<QLineEdit>(dialog, "1005")->setText(QStringLiteral("Secret"));
        control<QLineEdit>(dialog, "1006")->setText(QStringLiteral("new"));
        // The repeated password differs only in case, which is enough for a mismatch. The old
        // password is right, so the mismatch is the only fault.
        control<QLineEdit>(dialog, "1007")->setText(QStringLiteral("New"));
        pressOk(dialog);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(ui.messages[0].text, std::string("The new passwords do not match."));
        QCOMPARE(control<QLineEdit>(dialog, "1006")->text(), QStringLiteral("new"));
        QVERIFY(dialog.result() != int(QDialog::Accepted));

        // Only the repeated password is entered again; the second OK works because the other two
        // fields kept their text.
        control<QLineEdit>(dialog, "1007")->setText(QStringLiteral("new"));
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Asks the password store itself, since an accepted dialog alone doesn't prove that the
        // new password was written.
        QVERIFY(torv::CheckPassword(dir.folder(), "new", &ui));
    }

    void preferencesShowsAndStoresTheSettings() {
        MemorySettings settings;
        // 0 selects button 1100 and 1099 stands for 1. Starting from a stored 0 makes the 1 read
        // back at the end proof of a write.
        settings.ints["ChartLines"] = 0;
        // The backup folder is a machine setting, kept apart from the user's own; this makes
        // writing it fail.
        settings.machineWritable = false;
        ScriptedUi ui;
        torv::ui::PreferencesDialog dialog(settings, "/home/u/Documents", ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
        QVERIFY(control<QRadioButton>(dialog, "1100")->isChecked());
        // With no folder stored, the field offers TORV inside the documents folder.
        QCOMPARE(control<QLineEdit>(dialog, "1122")->text(),
                 QStringLiteral("/home/u/Documents/TORV"));

        control<QRadioButton>(dialog, "1099")->setChecked(true);
        // Emptying the field changes the machine setting, which is refused with one message. The
        // user's chart setting must be stored all the same.
        control<QLineEdit>(dialog, "1122")->setText(QString());
        pressOk(dialog);
        QCOMPARE(settings.ints["ChartLines"], 1);
        QCOMPARE(ui.messages.size(), std::size_t(1));
        QCOMPARE(
            ui.messages[0].text,
            std::string("You do not have permission to change the automatic backup directory."));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));  // closes either way
    }

    // The folder is path text end to end: a documents folder named in UTF-8
    // shows as it is named, and a typed "ü" or "ß" is stored as the file
    // system spells it.
    void preferencesKeepsFolderNamesAsTheFileSystemSpellsThem() {
        MemorySettings settings;
        ScriptedUi ui;
        // The literal is split before "e", a hex digit that would otherwise be taken into \x9f.
        const std::string documents = "/home/j\xc3\xbcrgen/Gro\xc3\x9f" "e Dokumente";
        torv::ui::PreferencesDialog dialog(settings, documents, ui);
        auto* folder = control<QLineEdit>(dialog, "1122");
        QCOMPARE(folder->text(), QString::fromUtf8("/home/jürgen/Große Dokumente/TORV"));
        folder->setText(QString::fromUtf8("/srv/Sicherung/Müller/Maß"));
        pressOk(dialog);
        QVERIFY(ui.messages.empty());
        // Two bytes for each of these letters, c3 bc and c3 9f, where the patient record has one.
        QCOMPARE(settings.machine["BackupDir"], std::string("/srv/Sicherung/M\xc3\xbcller/Ma\xc3\x9f"));
        // And shown again as stored.
        torv::ui::PreferencesDialog again(settings, documents, ui);
        // A stored folder replaces the one made from `documents`, and TORV is not added to it.
        QCOMPARE(control<QLineEdit>(again, "1122")->text(), QString::fromUtf8("/srv/Sicherung/Müller/Maß"));
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
