// The two content dialogs driven through their widgets.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "../administration/ContentTestSupport.h"
#include "administration/VersionCatalog.h"
#include "administration/ui/ChooseVersionDialog.h"
#include "administration/ui/DummyNamesDialog.h"
#include "support/ScriptedUi.h"
#include "ui/DialogControls.h"
#include "support/TempDir.h"

using torv::testing::MemorySettings;
using torv::testing::ScriptedUi;
using torv::testing::control;
using torv::testing::TempDir;
using torv::testing::versionLines;

namespace {


}  // namespace

// Drives the Choose Version and Dummy Names dialogs by setting and clicking named widgets, then
// checks what reached the in-memory settings or the files. The dialogs are never shown or run with
// exec(): click() calls the connected slots directly, so each result can be read on the next line.
// The Choose Version tests use the common test content, while the Dummy Names tests write their
// own files into a TempDir because saving rewrites them.
class TestContentDialogs : public QObject {
    Q_OBJECT
private slots:
    void chooseVersionStoresTheChosenIndex() {
        MemorySettings settings;
        // Starting at 1 makes the later choice of 0 a real change; with no stored value, a 0 at
        // the end would prove nothing.
        settings.ints["CurrentVersion"] = 1;
        torv::VersionCatalog catalog(std::string(TORV_TEST_CONTENT_DIR) + "/", &settings);
        torv::ui::ChooseVersionDialog dialog(catalog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose Version"));
        auto* versions = control<QComboBox>(dialog, "versionList");
        QCOMPARE(versions->count(), 2);
        QCOMPARE(versions->itemText(0), QStringLiteral("Test Verbal"));
        QCOMPARE(versions->currentIndex(), 1);
        versions->setCurrentIndex(0);
        control<QPushButton>(dialog, "ok")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenIndex(), 0);
        QCOMPARE(settings.ints["CurrentVersion"], 0);
    }

    void chooseVersionWithoutSelectionOffersNoOk() {
        MemorySettings settings;
        // Index 9 lies past the two versions of the test content, so the box has no current entry
        // (-1) and OK stays disabled until one is picked.
        settings.ints["CurrentVersion"] = 9;
        torv::VersionCatalog catalog(std::string(TORV_TEST_CONTENT_DIR) + "/", &settings);
        torv::ui::ChooseVersionDialog dialog(catalog);
        auto* ok = control<QPushButton>(dialog, "ok");
        QCOMPARE(control<QComboBox>(dialog, "versionList")->currentIndex(), -1);
        QVERIFY(!ok->isEnabled());
        control<QComboBox>(dialog, "versionList")->setCurrentIndex(1);
        QVERIFY(ok->isEnabled());
    }

    void dummyNamesEditAndSave() {
        TempDir dir;
        dir.write("wls.dat", versionLines(1, "First", "f.txt", "f.mnf") +
                                 versionLines(2, "Second", "s.txt", "s.mnf"));
        // The names are stored out of order, Zebra before Apple, so finding Apple Task in row 0
        // shows that the list sorts them. The first line of the file is the number of names.
        dir.write("f.mnf", "2\nZebra Task\nApple Task\n");
        dir.write("s.mnf", "1\nSecond Task\n");
        MemorySettings settings;
        ScriptedUi ui;
        torv::VersionCatalog catalog(dir.folder(), &settings);
        torv::ui::DummyNamesDialog dialog(catalog, ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dummy Test Names"));
        auto* names = control<QListWidget>(dialog, "dummyNames");
        auto* edit = control<QLineEdit>(dialog, "newName");
        auto* add = control<QPushButton>(dialog, "addName");
        auto* remove = control<QPushButton>(dialog, "removeName");
        auto* ok = control<QPushButton>(dialog, "ok");
        auto* versions = control<QComboBox>(dialog, "versionList");
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->item(0)->text(), QStringLiteral("Apple Task"));
        QVERIFY(!add->isEnabled());
        QVERIFY(!remove->isEnabled());
        QVERIFY(add->isDefault());
        QCOMPARE(edit->maxLength(), 498);

        QTest::keyClicks(edit, QStringLiteral("Mango Task"));
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(names->count(), 3);
        // The new name lands between Apple and Zebra, in sorted place and not at the end.
        QCOMPARE(names->item(1)->text(), QStringLiteral("Mango Task"));
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!add->isEnabled());

        // Emptying the list leaves nothing to save and no other version to go to.
        for (int i = 0; i < 3; ++i) {
            // Row 0 is selected again on each pass, so the loop doesn't depend on what is selected
            // after a removal.
            names->setCurrentRow(0);
            QVERIFY(remove->isEnabled());
            remove->click();
        }
        QVERIFY(!ok->isEnabled());
        QVERIFY(!versions->isEnabled());
        QTest::keyClicks(edit, QStringLiteral("Only"));
        add->click();
        QVERIFY(ok->isEnabled());
        QVERIFY(versions->isEnabled());

        // Another version: asked to save, Yes writes the first list.
        ui.answers = {torv::Answer::Yes};
        versions->setCurrentIndex(1);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is sent
        // by hand after the index has been set.
        emit versions->activated(1);
        QCOMPARE(int(ui.messages.size()), 1);
        QCOMPARE(dir.read("f.mnf"), std::string("1\nOnly\n"));
        QCOMPARE(names->count(), 1);
        QCOMPARE(names->item(0)->text(), QStringLiteral("Second Task"));

        edit->setText(QStringLiteral("Caf\u00e9 Task"));
        add->click();
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Each letter is one byte in the file: U+00E9 is written as 0xE9. The count has gone from
        // 1 to 2, and OK saves without a further question.
        QCOMPARE(dir.read("s.mnf"), std::string("2\nCaf\xe9 Task\nSecond Task\n"));
        QVERIFY(settings.ints.empty());
    }

    // The list box follows the user's collation, letter case ignored: an
    // umlaut sorts with its letter, never after "Z".
    void dummyNamesSortByTheUsersCollation() {
        TempDir dir;
        dir.write("wls.dat", versionLines(1, "First", "f.txt", "f.mnf"));
        // The literal is split after \xdc because the "b" that follows is a hex digit and would be
        // read as part of the escape.
        dir.write("f.mnf", "5\nZiel\n\xdc" "bung\nabend\nUhr\n\xe4" "rger\n");
        MemorySettings settings;
        ScriptedUi ui;
        torv::VersionCatalog catalog(dir.folder(), &settings);
        const QLocale before;
        // Set before the dialog is built, so that the German collation is already in force when
        // the list is filled.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // The texts are copied out and compared only after the old locale is back: a failing
        // QCOMPARE returns at once and would leave German set for later tests.
        QStringList shown;
        {
            torv::ui::DummyNamesDialog dialog(catalog, ui);
            auto* names = control<QListWidget>(dialog, "dummyNames");
            auto* edit = control<QLineEdit>(dialog, "newName");
            edit->setText(QStringLiteral("\u00f6l"));
            control<QPushButton>(dialog, "addName")->click();
            for (int i = 0; i < names->count(); ++i) shown << names->item(i)->text();
        }
        QLocale::setDefault(before);
        // Plain byte order would give Uhr, Ziel, abend, Übung, ärger, öl.
        QCOMPARE(shown, (QStringList{QStringLiteral("abend"), QStringLiteral("\u00e4rger"), QStringLiteral("\u00f6l"),
                                     QStringLiteral("\u00dcbung"), QStringLiteral("Uhr"), QStringLiteral("Ziel")}));
    }
};

QTEST_MAIN(TestContentDialogs)
#include "test_content_dialogs.moc"
